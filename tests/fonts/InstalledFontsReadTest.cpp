#include "ChildTestRun.h"
#include "RefusedThreadStarts.h"
#include "fonts/FontReads.h"
#include "fonts/InstalledFonts.h"
#include "fonts/OpenTypeScripts.h"
#include "fonts/ScriptLanguages.h"
#include "fonts/ScriptTable.h"
#include "platform/ProcessEnd.h"

#include <QProcessEnvironment>
#include <QThread>

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

using krax::fonts::InstalledFonts;
using krax::fonts::ScriptTable;
namespace FontReads = krax::fonts::FontReads;

namespace {

// Set in the child that reads the fonts, fresh, as the case says.
constexpr char kFontReadChild[] = "KRAX_FONT_READ_CHILD";

bool isFontReadChild(const char* readCase)
{
    return qEnvironmentVariable(kFontReadChild) == QLatin1String(readCase);
}

// Asks every question of every family, on the calling thread.
void askEverything()
{
    for (int family = 0; family < InstalledFonts::FamilyCount(); ++family) {
        for (int style = 0; style < InstalledFonts::Style::kCount; ++style) {
            for (int script = 0; script < ScriptTable::kCount; ++script)
                InstalledFonts::FamilyTakes(family, ScriptTable::At(script).script,
                                            InstalledFonts::Style::At(style));
            InstalledFonts::FamilyHas(family, U'A', InstalledFonts::Style::At(style));
        }
        InstalledFonts::FamilyIsColored(family);
        EXPECT_EQ(InstalledFonts::IndexOf(InstalledFonts::Family(family)), family);
    }
    for (const QString& language : krax::fonts::ScriptLanguages::All())
        InstalledFonts::FamiliesFor(language);
    InstalledFonts::AnyHas(U'\u0915');
    InstalledFonts::FirstWith(U'\u0915');
}

void expectReadOnceOffThisThread()
{
    const FontReads::Counts read = FontReads::SoFar();
    EXPECT_EQ(read.fonts, 1);
    EXPECT_EQ(read.facesOnInterfaceThread, 0);
    // The orders of the languages' families are sorted with them.
    EXPECT_GT(read.orders, 0);
    EXPECT_EQ(read.ordersOnInterfaceThread, 0);
    // Every question again reads nothing again.
    askEverything();
    const FontReads::Counts after = FontReads::SoFar();
    EXPECT_EQ(after.fonts, 1);
    EXPECT_EQ(after.faces, read.faces);
    EXPECT_EQ(after.facesOnInterfaceThread, 0);
    EXPECT_EQ(after.orders, read.orders);
}

} // namespace

TEST(InstalledFontsReadChild, AThreadOfTheirOwnReadsThem)
{
    if (!isFontReadChild("ahead"))
        GTEST_SKIP() << "only run as a child of InstalledFontsReadTest";
    ASSERT_FALSE(InstalledFonts::IsRead());
    ASSERT_TRUE(InstalledFonts::ReadAhead());
    krax::platform::ProcessEnd::WaitForThreads();
    EXPECT_TRUE(InstalledFonts::IsRead());
    EXPECT_GT(InstalledFonts::FamilyCount(), 0);
    expectReadOnceOffThisThread();
    // Nothing is left to read ahead.
    EXPECT_FALSE(InstalledFonts::ReadAhead());
    std::printf("read ahead\n");
    std::fflush(stdout);
}

TEST(InstalledFontsReadChild, WithoutAThreadTheFirstToAskReadsThem)
{
    if (!isFontReadChild("refused"))
        GTEST_SKIP() << "only run as a child of InstalledFontsReadTest";
    {
        const krax::test::RefusedThreadStarts refused(krax::test::RefusedThreadStarts::AskedBy::ThisThread);
        EXPECT_FALSE(InstalledFonts::ReadAhead());
        EXPECT_EQ(refused.refused(), 1);
    }
    EXPECT_FALSE(InstalledFonts::IsRead());
    // A thread that rebuilds a page asks first.
    const std::unique_ptr<QThread> asking(QThread::create([] { InstalledFonts::DefaultFamily(); }));
    asking->start();
    ASSERT_TRUE(asking->wait(60000));
    EXPECT_TRUE(InstalledFonts::IsRead());
    EXPECT_FALSE(InstalledFonts::DefaultFamily().isEmpty());
    expectReadOnceOffThisThread();
    EXPECT_EQ(FontReads::SoFar().interfaceThreadAskedUnread, 0);
    std::printf("read where asked\n");
    std::fflush(stdout);
}

// The fonts are read once in a process, by a thread of their own where the
// program could start one, else by the first thread to ask; every question
// after reads nothing again, on any thread.
TEST(InstalledFontsReadTest, TheFontsAreReadOnceWithOrWithoutAThreadOfTheirOwn)
{
    const struct
    {
        const char* readCase;
        const char* said;
    } cases[] = {{"ahead", "read ahead"}, {"refused", "read where asked"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.readCase);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(kFontReadChild), QString::fromLatin1(c.readCase));
        const krax::test::ChildTestRun child =
            krax::test::runChildTests(QStringLiteral("InstalledFontsReadChild.*"), environment, 120000);
        ASSERT_TRUE(child.finished);
        EXPECT_EQ(child.exitCode, 0) << child.output.toStdString();
        EXPECT_TRUE(child.output.contains(QLatin1String(c.said))) << child.output.toStdString();
    }
}
