// Prints the plain text on the display's clipboard, in UTF-8, for scenarios
// that check what the program copied: the desktop has no clipboard tool of
// its own here. Ends with status 1 when the clipboard holds no text.

#include <QClipboard>
#include <QGuiApplication>

#include <cstdio>

int main(int argc, char* argv[])
{
    const QGuiApplication application(argc, argv);
    const QByteArray text = QGuiApplication::clipboard()->text(QClipboard::Clipboard).toUtf8();
    if (text.isEmpty())
        return 1;
    std::fwrite(text.constData(), 1, size_t(text.size()), stdout);
    return 0;
}
