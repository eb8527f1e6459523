#include "FontSetFolder.h"

#include "FontSets.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// The families a font set holds in its own folder, whatever other fonts its
// configuration names: a set whose packages were not all unpacked holds
// few, and the bench refuses to show pages with it.

using krax::bench::FontSetFolder;

namespace {

// A font set as tools/desktop-fonts.sh lays one out, with the fonts given
// copied into its folder; its configuration names the base set's fonts too.
class FontSetInAFolder
{
public:
    explicit FontSetInAFolder(const QStringList& fonts)
    {
        const QDir root(m_folder.path());
        EXPECT_TRUE(root.mkpath(QStringLiteral("root/fonts")));
        for (const QString& font : fonts) {
            EXPECT_TRUE(
                QFile::copy(font, root.filePath(QStringLiteral("root/fonts/") + QFileInfo(font).fileName())))
                << font.toStdString();
        }
        EXPECT_TRUE(krax::test::writeFontConfiguration(
            Configuration(), {root.filePath(QStringLiteral("cache"))},
            {krax::test::fontsFolderOf(krax::test::baseFontsConfiguration()),
             root.filePath(QStringLiteral("root/fonts"))}));
    }

    QString Configuration() const { return QDir(m_folder.path()).filePath(QStringLiteral("fonts.conf")); }

private:
    QTemporaryDir m_folder;
};

} // namespace

TEST(FontSetFolderTest, CountsTheFamiliesOfTheSetsOwnFolderAlone)
{
    // Two faces of one family, and another family, of the base set's DejaVu.
    const QString dejavu =
        krax::test::fontsFolderOf(krax::test::baseFontsConfiguration()) + QStringLiteral("/truetype/dejavu/");
    const FontSetInAFolder set({dejavu + QStringLiteral("DejaVuSans.ttf"),
                                dejavu + QStringLiteral("DejaVuSans-Bold.ttf"),
                                dejavu + QStringLiteral("DejaVuSansMono.ttf")});
    EXPECT_EQ(FontSetFolder::Families(set.Configuration()), 2);
    // A set unpacked into nothing holds no family, however many the other
    // fonts its configuration names.
    const FontSetInAFolder hollow({});
    EXPECT_EQ(FontSetFolder::Families(hollow.Configuration()), 0);
    const QTemporaryDir nothing;
    EXPECT_EQ(FontSetFolder::Families(QDir(nothing.path()).filePath(QStringLiteral("fonts.conf"))),
              std::nullopt);
}

// The set `make desktop-fonts` unpacks, which the tests and the bench show
// pages with, is no hollow one.
TEST(FontSetFolderTest, TheDesktopSetHoldsFamiliesEnough)
{
    const QString configuration = krax::test::desktopFontsConfiguration();
    ASSERT_TRUE(QFile::exists(configuration))
        << "no desktop font set at " << configuration.toStdString() << ": `make desktop-fonts` unpacks it";
    const std::optional<int> families = FontSetFolder::Families(configuration);
    ASSERT_TRUE(families.has_value());
    EXPECT_GE(*families, FontSetFolder::kFewestFamilies);
    RecordProperty("families", *families);
}
