/*
 * Lists the installed desktop entries by walking the applications folders in order of precedence.
 * Each folder's files are turned into ids and sorted, and the first entry seen for an id hides
 * later ones, so the folder order decides which entry wins.
 */
#include "app/DesktopEntryFolders.h"

#include "platform/XdgPaths.h"

#include <QDir>
#include <QDirIterator>
#include <QSet>

#include <algorithm>

namespace krax::app::DesktopEntryFolders {
namespace {

const QString kDesktopSuffix = QStringLiteral(".desktop");
const QString kApplications = QStringLiteral("applications");

// The entries under one folder, ordered by id.
QList<InstalledEntry> entriesIn(const QString& folder)
{
    QList<InstalledEntry> entries;
    const QDir root(folder);
    QDirIterator it(folder, {QStringLiteral("*.desktop")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        QString id = root.relativeFilePath(file);
        id.chop(kDesktopSuffix.size());
        // A file "kde/foo.desktop" below the folder gets the id "kde-foo".
        id.replace(QLatin1Char('/'), QLatin1Char('-'));
        entries.append({id, file});
    }
    // The iterator promises no order. Comparing the file too settles equal ids within one folder:
    // "a-b.desktop" sorts before "a/b.desktop", so it is the one kept.
    std::sort(entries.begin(), entries.end(), [](const InstalledEntry& left, const InstalledEntry& right) {
        return std::tie(left.id, left.file) < std::tie(right.id, right.file);
    });
    return entries;
}

} // namespace

QStringList ApplicationFolders()
{
    QStringList folders{QDir(platform::XdgPaths::dataHome()).filePath(kApplications)};
    for (const QString& dir : platform::XdgPaths::dataDirs())
        folders.append(QDir(dir).filePath(kApplications));
    return folders;
}

QList<InstalledEntry> InstalledEntries()
{
    QList<InstalledEntry> entries;
    QSet<QString> taken;
    for (const QString& folder : ApplicationFolders()) {
        for (InstalledEntry& entry : entriesIn(folder)) {
            if (taken.contains(entry.id))
                continue;
            taken.insert(entry.id);
            entries.append(std::move(entry));
        }
    }
    return entries;
}

} // namespace krax::app::DesktopEntryFolders
