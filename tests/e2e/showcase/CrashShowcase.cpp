// Stands for the editor with an event handler that fails, for the crash
// scenario: it starts as the program does (the crash reporter installed, the
// program's own message box), shows a window titled "Crash showcase", and a
// second later one of its event handlers throws. The crash window shows, and
// the process ends with status 1 once it has been closed.

#include "app/App.h"
#include "app/BugReporterServices.h"
#include "app/ShellModalSeam.h"
#include "bugreport/InstallBugReporter.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <stdexcept>

namespace {

class FailingHandler : public QObject
{
protected:
    bool event(QEvent* event) override
    {
        if (event->type() == QEvent::User)
            throw std::runtime_error("the showcase's handler failed");
        return QObject::event(event);
    }
};

} // namespace

int main(int argc, char* argv[])
{
    using krax::app::App;
    App::InstallTerminateHandler();
    krax::app::ShellModalSeam modalSeam;
    krax::platform::ModalSeam::install(&modalSeam);
    App application(argc, argv);
    krax::bugreport::InstallBugReporter();
    krax::app::BugReporterServices::Get().Initialize();

    QWidget window;
    window.setWindowTitle(QStringLiteral("Crash showcase"));
    window.resize(300, 100);
    window.show();
    FailingHandler target;
    QTimer::singleShot(1000, &target,
                       [&target] { QCoreApplication::postEvent(&target, new QEvent(QEvent::User)); });
    return App::exec();
}
