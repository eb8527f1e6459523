// The least a Qt Widgets program does to show a window: an application
// object and an empty dialog with a title. The launch benchmark times it
// beside the editor, so that the editor's own share of its launch shows.
#include <QApplication>
#include <QDialog>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("Minimal Qt Dialog"));
    dialog.show();
    return QApplication::exec();
}
