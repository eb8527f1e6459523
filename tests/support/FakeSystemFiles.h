#pragma once

#include "platform/MemoryHeadroom.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace krax::test {

// A proc file system and cgroup mounts of the test's own, in a temporary
// folder: the files a test names, with "@" in their text standing for the
// folder.
class FakeSystemFiles
{
public:
    void write(const QString& path, const QByteArray& text) const
    {
        const QString full = m_root.path() + u'/' + path;
        ASSERT_TRUE(QDir().mkpath(QFileInfo(full).path()));
        QFile file(full);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(text).replace('@', m_root.path().toUtf8()));
    }
    platform::MemoryHeadroom::Sources sources() const { return {m_root.path() + QStringLiteral("/proc")}; }
    QString root() const { return m_root.path(); }

private:
    QTemporaryDir m_root;
};

} // namespace krax::test
