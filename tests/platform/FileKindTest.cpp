/*
 * Checks that a file's kind comes from its name where that tells, and otherwise from its content,
 * while a folder keeps a kind of its own.
 */
#include "platform/FileKind.h"

#include "TempHomeTest.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

using krax::platform::FileKind;
using krax::platform::FolderItem;

namespace {

class FileKindTest : public krax::test::TempHomeTest
{};

} // namespace

TEST_F(FileKindTest, AFileIsKnownByItsNameAndWhereTheNameDoesNotTellByItsContent)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(QImage(2, 2, QImage::Format_RGB32).save(&buffer, "png"));
    const QString unnamed = homePath() + QStringLiteral("/picture");
    QFile file(unnamed);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(png);
    file.close();

    // Neither file is ever written, so the name is all there is to go by.
    const QString pictureKind = FileKind(FolderItem(homePath() + QStringLiteral("/missing.png")));
    const QString textKind = FileKind(FolderItem(homePath() + QStringLiteral("/missing.txt")));
    ASSERT_FALSE(pictureKind.isEmpty());
    ASSERT_FALSE(textKind.isEmpty());
    EXPECT_NE(pictureKind, textKind);
    // The name has no extension, so the PNG bytes written above must decide.
    EXPECT_EQ(FileKind(FolderItem(unnamed)), pictureKind) << "by content";

    // The extension is there to mislead: going by the name first would give the picture kind.
    ASSERT_TRUE(QDir(homePath()).mkdir(QStringLiteral("folder.png")));
    const QString folderKind = FileKind(FolderItem(homePath() + QStringLiteral("/folder.png")));
    EXPECT_FALSE(folderKind.isEmpty());
    EXPECT_NE(folderKind, pictureKind) << "a folder is a folder whatever its name";
}
