#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The command line of a desktop entry's Exec key, split into a program and
// its arguments the way the freedesktop.org Desktop Entry standard defines it, so that
// the program can be started directly with its argument list. Nothing here
// ever hands the line to a shell: quotes, "$", "`", ";" and "|" are only
// characters of an argument.
namespace krax::app::DesktopExecLine {

// What the field codes %c, %i and %k stand for.
struct FieldValues
{
    QString name;     // %c: the entry's name in the user's language
    QString icon;     // %i: "--icon" and this, as two arguments; nothing when empty
    QString location; // %k: the desktop entry file
};

// Splits the Exec value (already unescaped as a string value) into words:
// - words are separated by spaces, tabs and line ends outside quotes;
// - a double-quoted part belongs to its word; inside it a backslash escapes
//   '"', '`', '$' and '\' and is kept before any other character, and "%%"
//   is one "%" while other field codes are left as written;
// - outside quotes a backslash takes the next character as it is;
// - %f, %F, %u, %U give nothing (the program is started without files), as
//   do the deprecated %d, %D, %n, %N, %v and %m; a word made only of such
//   codes disappears; %% is "%".
// None for an empty line, an unterminated quote, a lone "%" at the end or an
// unknown field code.
std::optional<QStringList> Split(const QString& exec, const FieldValues& values);

// The program of a command as an absolute path: an absolute path names an
// executable file, a bare name is looked up on the search path; empty when
// there is no such program (also for a relative path with a "/").
QString ResolveProgram(const QString& program);

} // namespace krax::app::DesktopExecLine
