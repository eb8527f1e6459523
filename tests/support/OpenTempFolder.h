#pragma once

#include "WithoutRootPowers.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <sys/stat.h>

namespace krax::test {

// Where a test makes what another user must reach: the temporary folder where
// that user may pass through it and every folder above it, as through /tmp;
// else /tmp or /var/tmp. A TMPDIR that only its owner may enter (what
// `mktemp -d` makes, or a temporary folder of a user's own), or one inside a
// home of mode 0700, keeps out the user "nobody" that the tests dropping
// root's powers become, and they would see another error than the one they
// set up.
inline QString tempRootOthersMayEnter()
{
    const QStringList candidates = {QDir::tempPath(), QStringLiteral("/tmp"), QStringLiteral("/var/tmp")};
    const WithoutRootPowers unprivileged;
    for (const QString& candidate : candidates) {
        if (WithoutRootPowers::canEnter(candidate))
            return candidate;
    }
    return QDir::tempPath();
}

// A fresh temporary folder that another user may enter and read (mode 0755),
// under the root above, named "<name>-XXXXXX"; removed with all it holds when
// the object goes.
class OpenTempFolder
{
public:
    explicit OpenTempFolder(const QString& name = QStringLiteral("krax-open"))
        : m_folder(tempRootOthersMayEnter() + QLatin1Char('/') + name + QStringLiteral("-XXXXXX"))
    {
        if (m_folder.isValid())
            m_valid = ::chmod(QFile::encodeName(m_folder.path()).constData(), 0755) == 0;
    }

    bool isValid() const { return m_valid; }
    QString path() const { return m_folder.path(); }
    QString filePath(const QString& name) const { return m_folder.filePath(name); }

private:
    QTemporaryDir m_folder;
    bool m_valid = false;
};

} // namespace krax::test
