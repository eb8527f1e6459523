#pragma once

#include "platform/FolderItem.h"

#include <QFile>
#include <QString>

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace krax::test {

// Creates an empty file (or empties an existing one).
inline void touch(const QString& path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
}

// A file reference or none, readable in a failure message.
inline std::string pathOf(const std::optional<platform::FolderItem>& item)
{
    return item ? item->path().toStdString() : "<none>";
}

} // namespace krax::test
