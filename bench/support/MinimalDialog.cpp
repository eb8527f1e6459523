// The least a Qt Widgets program does to show a window that says something:
// an application object and a dialog with a title, a line of text and an OK
// button. The launch benchmark times it beside the editor, so that the
// editor's own share of its launch shows; drawing its text, it pays what Qt
// itself pays for the installed fonts (with a desktop's hundreds of
// families, a good part of its launch), which the editor pays too.
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("Minimal Qt Dialog"));
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(QStringLiteral("A minimal Qt dialog."), &dialog));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    layout->addWidget(buttons);
    dialog.show();
    return QApplication::exec();
}
