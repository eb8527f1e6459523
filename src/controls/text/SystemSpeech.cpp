#include "controls/text/SystemSpeech.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTextToSpeech>

namespace krax::controls::SystemSpeech {
namespace {

// One voice for the whole program, as the system has one; it belongs to the
// application object and is made on the first request. Null where no engine
// is installed, so nothing is ever tried there.
QTextToSpeech* voice()
{
    static bool looked = false;
    static QPointer<QTextToSpeech> made;
    if (!looked) {
        looked = true;
        if (QCoreApplication::instance() && !QTextToSpeech::availableEngines().isEmpty())
            made = new QTextToSpeech(QCoreApplication::instance());
    }
    return made.data();
}

} // namespace

void Speak(const QString& text)
{
    QTextToSpeech* speech = voice();
    if (!speech)
        return;
    speech->stop();
    if (!text.trimmed().isEmpty())
        speech->say(text);
}

} // namespace krax::controls::SystemSpeech
