#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <string>
#include <vector>

namespace krax::test {

// A page from the maker's server, as it is received, and the name of its file.
struct NamedPage
{
    std::string name;
    QByteArray page;
};

// Every page (*.html) of the folder, by name.
inline std::vector<NamedPage> pagesInFolder(const QString& path)
{
    std::vector<NamedPage> pages;
    const QDir folder(path);
    for (const QString& name : folder.entryList({QStringLiteral("*.html")}, QDir::Files, QDir::Name)) {
        QFile file(folder.filePath(name));
        if (file.open(QIODevice::ReadOnly))
            pages.push_back({name.toStdString(), file.readAll()});
    }
    return pages;
}

} // namespace krax::test
