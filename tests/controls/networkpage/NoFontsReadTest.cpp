#include "ChildTestRun.h"
#include "controls/networkpage/FontlessText.h"
#include "controls/networkpage/NetworkPageRebuilder.h"
#include "fonts/InstalledFonts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <cstdio>

using krax::controls::FontlessText;
using krax::controls::NetworkPageRebuilder;
using krax::fonts::InstalledFonts;

namespace {

// Set in the child that rebuilds and reads in a page with no fonts to read.
constexpr char kNoFontsChild[] = "KRAX_NO_FONTS_CHILD";

// Text of many kinds: what a default font would have, what another font
// would, what none would, and clusters across them.
const QByteArray kPage = QByteArrayLiteral(
    "<h1>News \xe4\xb8\xad\xe6\x96\x87</h1><p>Plain text, 12 a\xcc\x81 \xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d "
    "\xd9\x85\xd8\xb1\xd8\xad\xd8\xa8\xd8\xa7 \xe0\xa4\xa8\xe0\xa4\xaf\xe0\xa4\xbe a\xe0\xa4\x81 "
    "1\xef\xb8\x8f\xe2\x83\xa3 "
    "\xe2\xb4\xb0\xe2\xb4\xb1</p><table><tr><td>x</td><td>\xd7\xa9</td></tr></table>"
    "<pre>int main() { return 0; } \xe4\xb8\xad</pre>");

} // namespace

TEST(NoFontsReadChild, RebuildsAndReadsInAPage)
{
    if (qEnvironmentVariableIsEmpty(kNoFontsChild))
        GTEST_SKIP() << "only run as the child of NoFontsReadTest";
    // Every character counts as had where no font can be read.
    EXPECT_EQ(InstalledFonts::FamilyCount(), 0);
    EXPECT_TRUE(InstalledFonts::FamilyHas(0, 0x4E2D, {}));
    EXPECT_TRUE(InstalledFonts::AnyHas(0x2D30));
    EXPECT_TRUE(InstalledFonts::FamilyHas(0, 'a', {}));
    EXPECT_TRUE(InstalledFonts::DefaultFamily().isEmpty());
    EXPECT_TRUE(InstalledFonts::MonospacedFamily().isEmpty());
    const QByteArray rebuilt = NetworkPageRebuilder::Rebuild(QByteArrayView(kPage));
    EXPECT_TRUE(rebuilt.contains("\xe2\xb4\xb0\xe2\xb4\xb1")) << rebuilt.toStdString();
    QTextDocument document;
    document.setTextWidth(500);
    FontlessText::ReadIn(document, [&] { document.setHtml(QString::fromUtf8(rebuilt)); });
    EXPECT_TRUE(document.toPlainText().contains(QStringLiteral("Plain text")));
    std::printf("read in\n");
    std::fflush(stdout);
}

// A machine whose font configuration lists no font (a bare container, say)
// still rebuilds and shows a page: nothing reads a font that is not there.
TEST(NoFontsReadTest, APageIsRebuiltAndReadInWhereNoFontCanBeRead)
{
    const QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QFile configuration(QDir(folder.path()).filePath(QStringLiteral("fonts.conf")));
    ASSERT_TRUE(configuration.open(QIODevice::WriteOnly));
    configuration.write("<?xml version=\"1.0\"?>\n<fontconfig><cachedir>" + QFile::encodeName(folder.path()) +
                        "</cachedir></fontconfig>\n");
    configuration.close();

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("FONTCONFIG_FILE"), configuration.fileName());
    environment.insert(QString::fromLatin1(kNoFontsChild), QStringLiteral("1"));
    const krax::test::ChildTestRun child =
        krax::test::runChildTests(QStringLiteral("NoFontsReadChild.*"), environment, 120000);
    ASSERT_TRUE(child.finished);
    EXPECT_EQ(child.exitStatus, QProcess::NormalExit);
    EXPECT_EQ(child.exitCode, 0) << child.output.toStdString();
    EXPECT_TRUE(child.output.contains(QStringLiteral("read in"))) << child.output.toStdString();
}
