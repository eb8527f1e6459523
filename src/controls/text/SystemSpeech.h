#pragma once

#include <QString>

#include <functional>

// The system's speech synthesis as the text controls use it: each request
// interrupts whatever is being spoken.
namespace krax::controls::SystemSpeech {

// How a control hands text to the speech synthesis; tests install their own.
using Speaker = std::function<void(const QString& text)>;

// Stops any speech in progress, then speaks the text. A text of blanks only
// stops the speech. Silent where no speech engine is installed.
void Speak(const QString& text);

} // namespace krax::controls::SystemSpeech
