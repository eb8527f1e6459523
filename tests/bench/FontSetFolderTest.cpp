#include "FontSetFolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// The families a font set adds in its own folder, beside the machine's fonts
// its configuration names too: a set whose packages were not all unpacked
// holds few, and the bench refuses to show pages with it.

using krax::bench::FontSetFolder;

namespace {

// A font set as tools/desktop-fonts.sh lays one out: a configuration that
// names the machine's fonts and the set's own folder, with the fonts given
// copied into that folder.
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
        QFile configuration(Configuration());
        EXPECT_TRUE(configuration.open(QIODevice::WriteOnly));
        const QByteArray folder = QFile::encodeName(m_folder.path());
        configuration.write(
            "<?xml version=\"1.0\"?>\n<fontconfig><cachedir>" + folder +
            "/cache</cachedir><include ignore_missing=\"yes\">/etc/fonts/fonts.conf</include><dir>" + folder +
            "/root/fonts</dir></fontconfig>\n");
    }

    QString Configuration() const { return QDir(m_folder.path()).filePath(QStringLiteral("fonts.conf")); }

private:
    QTemporaryDir m_folder;
};

} // namespace

TEST(FontSetFolderTest, CountsTheFamiliesOfTheSetsOwnFolderAlone)
{
    // Debian's fonts-dejavu-core, which the build installs: two faces of one family, and another family.
    const QString dejavu = QStringLiteral("/usr/share/fonts/truetype/dejavu/");
    const FontSetInAFolder set({dejavu + QStringLiteral("DejaVuSans.ttf"),
                                dejavu + QStringLiteral("DejaVuSans-Bold.ttf"),
                                dejavu + QStringLiteral("DejaVuSansMono.ttf")});
    EXPECT_EQ(FontSetFolder::Families(set.Configuration()), 2);
    // A set unpacked into nothing adds no family, however many the machine has.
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
    const QString configuration = QString::fromUtf8(KRAX_DESKTOP_FONTS_CONFIG);
    ASSERT_TRUE(QFile::exists(configuration))
        << "no desktop font set at " << configuration.toStdString() << ": `make desktop-fonts` unpacks it";
    const std::optional<int> families = FontSetFolder::Families(configuration);
    ASSERT_TRUE(families.has_value());
    EXPECT_GE(*families, FontSetFolder::kFewestFamilies);
    RecordProperty("families", *families);
}
