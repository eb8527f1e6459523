// The entry point of benchmarks that measure widgets: they need an
// application object, and run without a display.
#include "RunBenchmarks.h"

#include <QApplication>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    return krax::bench::runBenchmarks(argc, argv);
}
