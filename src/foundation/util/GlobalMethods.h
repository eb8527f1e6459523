#pragma once

#include "foundation/values/Variant.h"

#include <QRandomGenerator>
#include <QString>

#include <optional>

// Process-wide helpers of the foundation library. The owner's name and e-mail
// lookup of this module lives in OwnerInfo.h.
namespace krax::foundation::GlobalMethods {

// A text as a truth value: false for the empty text, for "false", "no" and
// "off" in any letter case, and for a text that reads as the number zero;
// true for every other text. Nothing is trimmed.
bool CBool(const QString& text);
// A number as a truth value: false for zero, true otherwise.
bool CBool(double value);
// A value as a truth value, by its text form: nothing is false, a boolean is
// itself, a number is false only when zero, a text as above, any other kind
// with a text form (date, colour, memory block) by that text. Dictionaries,
// arrays and file references have no text form and are false.
bool CBool(const Variant& value);

// Compares two dotted versions by their first three numeric components (each
// the number a part begins with, 0 for a missing part or one that does not
// begin with a number): 1 when the first is newer, -1 when it is older, 0 when
// they are equal. So 1.10 is newer than 1.9, 2 equals 2.0.0 and a fourth
// component never counts.
qint32 CompareVersions(const QString& first, const QString& second);

// A system version packed one decimal digit per hexadecimal digit: the major
// version in the upper two digits, then minor and patch (0x1070 is 10.7.0).
// Every caller asks for at least 0x1070.
//
// This program counts its Linux host as a supported, current system: the
// system-version query answers a version newer than any a caller names.
bool IsAtLeastOS(qint32 packedVersion);
// Whether the system is 0x1060 or later.
bool IsSupportedOnOS();

// The debugging mode, the preference "ShowDebugMenu": false until the
// preferences store has loaded. Read anew at every call, so a change takes
// effect at once. Callers ask before writing a diagnostic line to the system log.
bool DebuggingEnabledTVX();

// The height of the bar that occupies the top of the primary screen, in
// pixels: each window carries its own menu bar here, so it is the part of
// the screen that the desktop keeps for its own panel (0 when there is none).
qint32 GetMenuBarHeight();

// Ends the program without asking anything, with `status`. While the event
// loop runs it is told to stop (the call returns and the program ends when
// control gets back to the loop); before the loop runs, or without an
// application object, the process ends without returning, once the threads
// it started as it launched have ended, or once it has waited for them as
// long as it waits (ProcessEnd).
void ForceQuit(int status = 0);

// The font size to use for a size meant for another platform: unchanged here.
qint32 Win32FixFontSize(const QString& fontName, qint32 size);

// The process-wide random-number generator, or null until the start-up makes
// one. It is for draws that need no secrecy: nothing that an attacker must not
// guess (file names, keys, tokens) may come from it.
QRandomGenerator* MasterRandom();
// The start-up's one assignment; none releases the generator.
void SetMasterRandom(std::optional<QRandomGenerator> generator);
// A whole number drawn uniformly from low to high, both included (the bounds
// may come in either order).
qint32 InRange(QRandomGenerator& generator, qint32 low, qint32 high);

// The program's display name: the bundle name of its information dictionary
// (compiled in), else the program's own name when there is no bundle (no
// application object) or no bundle name.
QString GetBundleName();

} // namespace krax::foundation::GlobalMethods
