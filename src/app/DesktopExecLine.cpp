/*
 * Splits an Exec value into words in one pass over its characters and finds the program that the
 * first word names. Split tracks whether it is inside quotes and collects text in a Word, which a
 * separator, %i or the end of the line flushes to the list. Malformed input gives none rather than
 * a partial command.
 */
#include "app/DesktopExecLine.h"

#include <QFileInfo>
#include <QStandardPaths>

namespace krax::app::DesktopExecLine {
namespace {

bool isSeparator(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n');
}

bool isQuotedEscape(QChar c)
{
    return c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\');
}

// One word under construction. A word exists once it has a character or an
// opening quote ("" is an empty argument); codes that give nothing do not
// make one.
struct Word
{
    QString text;
    bool started = false;

    void append(const QString& more)
    {
        text += more;
        started = true;
    }
    // Resets the word even when nothing was started, so runs of separators add no empty arguments.
    void flushInto(QStringList& words)
    {
        if (started)
            words.append(text);
        text.clear();
        started = false;
    }
};

} // namespace

std::optional<QStringList> Split(const QString& exec, const FieldValues& values)
{
    QStringList words;
    Word word;
    bool quoted = false;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec.at(i);
        const bool hasNext = i + 1 < exec.size();
        // A null character at the end of the line, which matches none of the comparisons below.
        const QChar next = hasNext ? exec.at(i + 1) : QChar();
        if (quoted) {
            if (c == QLatin1Char('"')) {
                quoted = false;
            } else if (c == QLatin1Char('\\') && hasNext && isQuotedEscape(next)) {
                word.append(next);
                ++i;
            } else if (c == QLatin1Char('%') && next == QLatin1Char('%')) {
                word.append(QStringLiteral("%"));
                ++i;
            } else {
                word.append(c);
            }
            // Separators and field codes are plain text here: "a %c" in quotes stays one word with
            // "%c" in it.
            continue;
        }
        if (isSeparator(c)) {
            word.flushInto(words);
        } else if (c == QLatin1Char('"')) {
            quoted = true;
            // Makes "" count as an empty argument although no character follows.
            word.started = true;
        } else if (c == QLatin1Char('\\')) {
            if (!hasNext)
                return std::nullopt;
            word.append(next);
            ++i;
        } else if (c == QLatin1Char('%')) {
            if (!hasNext)
                return std::nullopt;
            ++i;
            switch (next.unicode()) {
            case '%':
                word.append(QStringLiteral("%"));
                break;
            case 'f':
            case 'F':
            case 'u':
            case 'U':
            case 'd':
            case 'D':
            case 'n':
            case 'N':
            case 'v':
            case 'm':
                // The word isn't marked as started, so a lone %f leaves no argument, while "x%f"
                // gives "x".
                break;
            case 'i':
                // Ends the current word first, because the icon needs two arguments of its own:
                // "a%ib" gives "a", "--icon", the icon and "b".
                word.flushInto(words);
                if (!values.icon.isEmpty())
                    words << QStringLiteral("--icon") << values.icon;
                break;
            case 'c':
                // The name goes in unsplit, spaces included, and an empty name still makes an
                // argument.
                word.append(values.name);
                break;
            case 'k':
                word.append(values.location);
                break;
            default:
                return std::nullopt;
            }
        } else {
            word.append(c);
        }
    }
    if (quoted)
        return std::nullopt;
    word.flushInto(words);
    // A leading "" would otherwise pass as a program without a name.
    if (words.isEmpty() || words.first().isEmpty())
        return std::nullopt;
    return words;
}

QString ResolveProgram(const QString& program)
{
    if (program.isEmpty())
        return {};
    if (program.startsWith(QLatin1Char('/'))) {
        const QFileInfo file(program);
        return file.isFile() && file.isExecutable() ? file.absoluteFilePath() : QString();
    }
    if (program.contains(QLatin1Char('/')))
        return {};
    return QStandardPaths::findExecutable(program);
}

} // namespace krax::app::DesktopExecLine
