/*
 * Parses a desktop entry file into a key-value table and answers questions about it, up to
 * building a command that can be started. Read is the way in: it resolves the string escapes once,
 * so later lookups return finished values and don't touch the file again. Command hands the Exec
 * value to DesktopExecLine, which removes a second layer of quoting and then finds the program, so
 * backslash sequences unknown to the first pass must reach it unchanged.
 */
#include "app/DesktopEntryFile.h"

#include "app/DesktopExecLine.h"
#include "platform/RegularFile.h"

namespace krax::app {
namespace {

const QString kGroup = QStringLiteral("[Desktop Entry]");

// The string escapes of the freedesktop.org Desktop Entry standard; others stay as written.
QString unescaped(const QString& raw)
{
    QString value;
    value.reserve(raw.size());
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const QChar c = raw.at(i);
        if (c != QLatin1Char('\\') || i + 1 >= raw.size()) {
            value += c;
            continue;
        }
        const QChar next = raw.at(i + 1);
        switch (next.unicode()) {
        case 's':
            value += QLatin1Char(' ');
            break;
        case 'n':
            value += QLatin1Char('\n');
            break;
        case 't':
            value += QLatin1Char('\t');
            break;
        case 'r':
            value += QLatin1Char('\r');
            break;
        case '\\':
            value += QLatin1Char('\\');
            break;
        // Both characters stay, so "\$" reaches the Exec quoting rules as "\$".
        default:
            value += c;
            value += next;
            break;
        }
        // Steps over the character just used, so "\\s" gives a backslash and an "s", not a space.
        ++i;
    }
    return value;
}

} // namespace

DesktopEntryFile::DesktopEntryFile(QString path, QHash<QString, QString> values)
    : m_path(std::move(path))
    , m_values(std::move(values))
{}

std::optional<DesktopEntryFile> DesktopEntryFile::Read(const QString& path)
{
    const platform::RegularFile::Contents contents = platform::RegularFile::read(path);
    if (!contents.ok())
        return std::nullopt;
    const QStringList lines = QString::fromUtf8(contents.bytes).split(QLatin1Char('\n'));
    QHash<QString, QString> values;
    bool inGroup = false;
    bool foundGroup = false;
    for (const QString& rawLine : lines) {
        const QString line = rawLine.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            // Each header sets this anew, so keys of other groups are skipped, while a repeated
            // Desktop Entry group can still add missing keys.
            inGroup = line == kGroup;
            foundGroup = foundGroup || inGroup;
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        // Drops lines without "=" (-1) and lines with an empty key (0).
        if (!inGroup || equals <= 0)
            continue;
        // The value is trimmed before its escapes are resolved, so a leading "\s" survives as a
        // space.
        const QString key = line.left(equals).trimmed();
        // A key given twice is an error of the file; the first one counts.
        if (!values.contains(key))
            values.insert(key, unescaped(line.mid(equals + 1).trimmed()));
    }
    if (!foundGroup)
        return std::nullopt;
    return DesktopEntryFile(path, std::move(values));
}

QString DesktopEntryFile::LocalizedValue(const QString& key, const QLocale& locale) const
{
    // For de_AT the order is key[de_AT], key[de], key; a localized value that is present but empty
    // still wins.
    const QString name = locale.name(); // "ll_CC"
    const QString language = name.section(QLatin1Char('_'), 0, 0);
    for (const QString& tag : {name, language}) {
        const QString localizedKey = key + QLatin1Char('[') + tag + QLatin1Char(']');
        if (m_values.contains(localizedKey))
            return m_values.value(localizedKey);
    }
    return Value(key);
}

bool DesktopEntryFile::BooleanValue(const QString& key) const
{
    return Value(key) == QLatin1String("true");
}

std::optional<QStringList> DesktopEntryFile::Command() const
{
    if (!Contains(QStringLiteral("Exec")))
        return std::nullopt;
    const DesktopExecLine::FieldValues fields{LocalizedValue(QStringLiteral("Name")),
                                              Value(QStringLiteral("Icon")), m_path};
    std::optional<QStringList> words = DesktopExecLine::Split(Value(QStringLiteral("Exec")), fields);
    if (!words)
        return std::nullopt;
    // Split never returns an empty list or an empty first word, so first() is valid here.
    const QString program = DesktopExecLine::ResolveProgram(words->first());
    if (program.isEmpty())
        return std::nullopt;
    (*words)[0] = program;
    return words;
}

bool DesktopEntryFile::TryExecFound() const
{
    const QString tryExec = Value(QStringLiteral("TryExec"));
    // A missing key and an empty one both pass.
    return tryExec.isEmpty() || !DesktopExecLine::ResolveProgram(tryExec).isEmpty();
}

} // namespace krax::app
