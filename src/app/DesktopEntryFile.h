#pragma once

#include <QHash>
#include <QLocale>
#include <QString>
#include <QStringList>

#include <optional>

namespace krax::app {

// The "Desktop Entry" group of a desktop entry file (an installed
// application's ".desktop" file), as the freedesktop.org Desktop Entry standard
// defines it. Values are strings whose escapes (a backslash before "s",
// "n", "t", "r" or another backslash) are resolved; any other backslash
// sequence is kept as written, for the quoting rules of the Exec key.
class DesktopEntryFile
{
public:
    // None when the file cannot be read or has no "Desktop Entry" group.
    static std::optional<DesktopEntryFile> Read(const QString& path);

    QString Path() const { return m_path; }
    bool Contains(const QString& key) const { return m_values.contains(key); }
    // The value, or the empty text when the key is missing.
    QString Value(const QString& key) const { return m_values.value(key); }
    // The value for the language of `locale` (key[ll_CC], then key[ll]), else the plain value.
    QString LocalizedValue(const QString& key, const QLocale& locale = QLocale()) const;
    // Whether the value is "true".
    bool BooleanValue(const QString& key) const;

    // The program to start and its arguments, program first, from the Exec
    // key: field codes for files and addresses give nothing (none are
    // passed), %i, %c and %k give the icon, the name and this file, and the
    // program is found as an absolute path or on the search path. None when
    // the key is missing or malformed, or the program is not there.
    std::optional<QStringList> Command() const;
    // Whether the TryExec key, when the entry has one, names a program that is there.
    bool TryExecFound() const;

private:
    DesktopEntryFile(QString path, QHash<QString, QString> values);

    QString m_path;
    QHash<QString, QString> m_values;
};

} // namespace krax::app
