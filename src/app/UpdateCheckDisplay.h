#pragma once

#include <QString>

namespace krax::app {

// The part of a Preferences window that the update checker writes into while
// a check runs: the software-update panel's check area ("Check Now", the last
// message, the progress bar and the last-checked line) and its start-up check
// box. The checker reaches it through every open Preferences window
// (PreferencesWindowBase::UpdateCheckPanel).
class UpdateCheckDisplay
{
public:
    virtual ~UpdateCheckDisplay() = default;

    // A check has started: "Checking...", an empty progress bar in place of
    // the last-checked line, and "Check Now" disabled.
    virtual void ShowCheckStarted() = 0;
    // Data arrived: `received` bytes of `expected`. An expected size of 0 or
    // less (not announced) turns the bar into a busy indicator; otherwise it
    // shows the share in hundredths, never less than empty nor more than full.
    // The bar's visibility is left as it is.
    virtual void ShowCheckProgress(qint64 received, qint64 expected) = 0;
    // The check ended with the message (already stored under
    // "SoftwareUpdateLastMsg") at the time given as display text: the bar
    // goes, the bare time shows in the last-checked line, "Check Now" is enabled.
    virtual void ShowCheckFinished(const QString& message, const QString& checkedAt) = 0;
    // The connection failed with the message: the bar goes, the last-checked
    // line comes back unchanged, "Check Now" is enabled.
    virtual void ShowCheckFailed(const QString& message) = 0;
    // Sets the start-up check box as the user would, which stores the value
    // unless the panel is filling its controls.
    virtual void SetCheckAtStartup(bool checked) = 0;
};

} // namespace krax::app
