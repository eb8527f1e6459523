#pragma once

#include <QString>
#include <QStringList>

namespace krax::app::GlobalLocalization {

// Fills the numbered placeholders of a localisable text: "^0" by the first
// value, "^1" by the second, and so on. Positions are filled one after the
// other, from 0 up, each in the text the earlier ones left, every occurrence
// from left to right; the text just put in is not searched again for the same
// placeholder. Nothing ends a placeholder, so with two or more values "^10"
// becomes the second value followed by "0" before position 10 is reached; a
// placeholder without a value stays as it is.
QString LocalizeTVX(const QString& text, const QStringList& values = {});

// The translation of a localisable text constant: what the installed
// translators hold under the key (the owning class's name, a point and the
// constant's name) as a text id, else the English default. The empty
// language code leaves the choice to the translators installed for the
// user's language; no other code is offered. Looked up anew at every call.
QString LocalizedText(const QString& key, const QString& defaultText, const QString& language);

// LocalizedText of a class's constant: the key is the class's name, a point
// and the constant's name; the English default is UTF-8.
QString ConstantText(const char* owner, const char* constant, const char* english,
                     const QString& language = {});

} // namespace krax::app::GlobalLocalization
