/*
 * Finds the resources folder and the install prefix by joining a relative step to the executable's
 * folder and cleaning the result; just the resources folder is checked for existence.
 */
#include "platform/ResourceLocator.h"

#include "platform/BuildInfo.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace krax::platform::ResourceLocator {

QString resourcesFolderFor(const QString& executableFolder)
{
    // An empty folder would turn the candidate into a path from the root.
    if (executableFolder.isEmpty())
        return {};
    const QString candidate = QDir::cleanPath(executableFolder + QLatin1Char('/') +
                                              QString::fromUtf8(build::kResourcesFromExecutable));
    return QFileInfo(candidate).isDir() ? candidate : QString();
}

QString resourcesFolder()
{
    return resourcesFolderFor(QCoreApplication::applicationDirPath());
}

QString installPrefix()
{
    if (!QCoreApplication::instance())
        return {};
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/.."));
}

} // namespace krax::platform::ResourceLocator
