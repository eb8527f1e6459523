#include "FontSetFolder.h"

#include "FontSets.h"
#include "QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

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

namespace {

// A set's folder as tools/desktop-fonts.sh unpacks one, with the rules its
// packages install in root/etc/fonts/conf.d: a link to conf.avail beside
// it, a link as a package writes it, to /usr/share/fontconfig/conf.avail,
// which lies in the set's root, and a file of its own; beside them, a file
// fontconfig does not read (its name starts with no digit) and a link to a
// file no package of the set holds.
class RulesInAFolder
{
public:
    RulesInAFolder()
    {
        const QDir root(m_folder.path());
        EXPECT_TRUE(root.mkpath(QStringLiteral("root/etc/fonts/conf.d")));
        EXPECT_TRUE(root.mkpath(QStringLiteral("root/etc/fonts/conf.avail")));
        EXPECT_TRUE(root.mkpath(QStringLiteral("root/usr/share/fontconfig/conf.avail")));
        Write(QStringLiteral("root/etc/fonts/conf.avail/64-beside.conf"));
        Write(QStringLiteral("root/usr/share/fontconfig/conf.avail/65-installed.conf"));
        Write(QStringLiteral("root/etc/fonts/conf.d/66-own.conf"));
        Write(QStringLiteral("root/etc/fonts/conf.d/README.conf"));
        const std::filesystem::path conf_d =
            root.filePath(QStringLiteral("root/etc/fonts/conf.d")).toStdString();
        std::filesystem::create_symlink("../conf.avail/64-beside.conf", conf_d / "64-beside.conf");
        std::filesystem::create_symlink("/usr/share/fontconfig/conf.avail/65-installed.conf",
                                        conf_d / "65-installed.conf");
        std::filesystem::create_symlink("/usr/share/fontconfig/conf.avail/67-not-unpacked.conf",
                                        conf_d / "67-not-unpacked.conf");
    }

    // The set's rule files, where each entry of conf.d leads.
    QString Rule(const char* name) const
    {
        const QDir root(m_folder.path());
        if (QLatin1String(name) == QLatin1String("64-beside.conf"))
            return root.filePath(QStringLiteral("root/etc/fonts/conf.avail/64-beside.conf"));
        if (QLatin1String(name) == QLatin1String("65-installed.conf"))
            return root.filePath(QStringLiteral("root/usr/share/fontconfig/conf.avail/65-installed.conf"));
        return root.filePath(QStringLiteral("root/etc/fonts/conf.d/") + QLatin1String(name));
    }

    // Writes the set's configuration, which reads the files given.
    QString Configuration(const QStringList& included) const
    {
        const QString path = QDir(m_folder.path()).filePath(QStringLiteral("fonts.conf"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        QString text = QStringLiteral("<?xml version=\"1.0\"?>\n<fontconfig>\n");
        for (const QString& rule : included)
            text += QStringLiteral("  <include>%1</include>\n").arg(rule.toHtmlEscaped());
        file.write((text + QStringLiteral("</fontconfig>\n")).toUtf8());
        return path;
    }

private:
    void Write(const QString& name) const
    {
        QFile file(QDir(m_folder.path()).filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("<?xml version=\"1.0\"?>\n<fontconfig><description>a package's "
                   "rule</description></fontconfig>\n");
    }

    QTemporaryDir m_folder;
};

} // namespace

// The rules of a set's packages its configuration leaves out, each by where
// its link leads within the set: a rule read from the machine's folders, or
// not read at all, is left out.
TEST(FontSetFolderTest, NamesTheRulesOfTheSetsPackagesItsConfigurationLeavesOut)
{
    const RulesInAFolder set;
    const QString beside = set.Rule("64-beside.conf");
    const QString installed = set.Rule("65-installed.conf");
    const QString own = set.Rule("66-own.conf");
    const struct
    {
        const char* name;
        QStringList included;
        QStringList leftOut;
    } cases[] = {
        {"every rule", {beside, installed, own}, {}},
        {"none", {}, {"64-beside.conf", "65-installed.conf", "66-own.conf"}},
        {"the link a package writes unresolved", {beside, own}, {"65-installed.conf"}},
        {"the links, not the file of the set's own", {beside, installed}, {"66-own.conf"}},
    };
    for (const auto& tested : cases) {
        SCOPED_TRACE(tested.name);
        EXPECT_EQ(FontSetFolder::RulesLeftOut(set.Configuration(tested.included)), tested.leftOut);
    }
    const QTemporaryDir nothing;
    EXPECT_EQ(FontSetFolder::RulesLeftOut(QDir(nothing.path()).filePath(QStringLiteral("fonts.conf"))),
              std::nullopt);
}

// The sets tools/desktop-fonts.sh unpacks read every rule their packages
// install, and the bench refuses one that does not.
TEST(FontSetFolderTest, TheSetsReadTheRulesOfTheirPackages)
{
    for (const QString& configuration :
         {krax::test::baseFontsConfiguration(), krax::test::desktopFontsConfiguration()}) {
        SCOPED_TRACE(configuration.toStdString());
        ASSERT_TRUE(QFile::exists(configuration)) << "tools/desktop-fonts.sh unpacks the set";
        EXPECT_EQ(FontSetFolder::RulesLeftOut(configuration), QStringList());
        EXPECT_FALSE(QDir(QFileInfo(configuration).absolutePath() + QStringLiteral("/root/etc/fonts/conf.d"))
                         .entryList({QStringLiteral("[0-9]*.conf")}, QDir::Files | QDir::System)
                         .isEmpty());
    }
}

// With its packages' rules, the desktop set chooses a script's family as a
// Debian desktop with those packages does, where the generic families name
// none for it: Khmer OS for Khmer (not the slanted display face of the same
// maker), Lohit for the scripts of India, Noto Sans CJK's own face for
// Chinese; without them, a face that merely covers the language.
TEST(FontSetFolderTest, TheDesktopSetChoosesAScriptsFamilyByItsPackagesRules)
{
    const QString configuration = krax::test::desktopFontsConfiguration();
    ASSERT_TRUE(QFile::exists(configuration)) << "`make desktop-fonts` unpacks the set";
    const std::unique_ptr<FcConfig, decltype(&FcConfigDestroy)> config(FcConfigCreate(), &FcConfigDestroy);
    ASSERT_TRUE(config &&
                FcConfigParseAndLoad(
                    config.get(),
                    reinterpret_cast<const FcChar8*>(QFile::encodeName(configuration).constData()), FcTrue));
    ASSERT_TRUE(FcConfigBuildFonts(config.get()));
    const struct
    {
        const char* language;
        const char* family;
    } cases[] = {
        {"km", "Khmer OS"},
        {"th", "Loma"},
        {"bn", "Lohit Bengali"},
        {"hi", "Lohit Devanagari"},
        {"gu", "Lohit Gujarati"},
        {"ml", "Meera"},
        {"zh-cn", "Noto Sans CJK SC"},
        {"zh-tw", "Noto Sans CJK TC"},
        {"en", "Noto Sans"},
    };
    for (const auto& tested : cases) {
        SCOPED_TRACE(tested.language);
        const std::unique_ptr<FcPattern, decltype(&FcPatternDestroy)> pattern(
            FcNameParse(reinterpret_cast<const FcChar8*>(
                (std::string("sans-serif:lang=") + tested.language).c_str())),
            &FcPatternDestroy);
        ASSERT_TRUE(pattern);
        FcConfigSubstitute(config.get(), pattern.get(), FcMatchPattern);
        FcDefaultSubstitute(pattern.get());
        FcResult result = FcResultNoMatch;
        const std::unique_ptr<FcPattern, decltype(&FcPatternDestroy)> match(
            FcFontMatch(config.get(), pattern.get(), &result), &FcPatternDestroy);
        FcChar8* family = nullptr;
        ASSERT_TRUE(match && FcPatternGetString(match.get(), FC_FAMILY, 0, &family) == FcResultMatch);
        EXPECT_STREQ(reinterpret_cast<const char*>(family), tested.family);
    }
}
