#pragma once

#include <QDir>
#include <QFile>
#include <QString>

#include <string>
#include <vector>

namespace krax::test {

// An ordinary notice of the maker's, of one script.
struct OrdinaryNotice
{
    std::string name;
    QByteArray page;
};

// The notices the end-to-end tests show (tests/e2e/notices/): notices of one
// to three kilobytes in scripts of many kinds, those the machine has a font
// for and those it may have none for (each of which the text engine looks
// for through every installed font on its first use), and English notices
// whose last word alone is of such a script.
inline std::vector<OrdinaryNotice> ordinaryNoticesInManyScripts()
{
    std::vector<OrdinaryNotice> notices;
    const QDir folder(QStringLiteral(KRAX_ORDINARY_NOTICES_DIR));
    for (const QString& name : folder.entryList({QStringLiteral("*.html")}, QDir::Files, QDir::Name)) {
        QFile file(folder.filePath(name));
        if (file.open(QIODevice::ReadOnly))
            notices.push_back({name.toStdString(), file.readAll()});
    }
    return notices;
}

} // namespace krax::test
