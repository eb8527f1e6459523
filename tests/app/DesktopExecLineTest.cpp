/*
 * Tests the way from a desktop entry file to a command that can be run: splitting an Exec line
 * into arguments, finding the program, and reading keys from the file. Splitting is checked
 * against a table of lines and expected words, with none for a refused line. The file tests write
 * an entry, read it back and, through Command, see unescaping, splitting and finding the program
 * work together.
 */
#include "app/DesktopExecLine.h"

#include "QtPrinters.h"
#include "TempHomeTest.h"
#include "app/DesktopEntryFile.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace ExecLine = krax::app::DesktopExecLine;
using krax::app::DesktopEntryFile;

namespace {

std::string show(const std::optional<QStringList>& words)
{
    if (!words)
        return "<none>";
    std::string text;
    for (const QString& word : *words)
        text += "[" + word.toStdString() + "]";
    return text;
}

} // namespace

TEST(DesktopExecLineTest, SplitsTheCommandLineIntoLiteralArguments)
{
    // The cases below show which code takes which value: %c the first, %i the second and %k the
    // third.
    const ExecLine::FieldValues fields{"My App", "my-app", "/apps/com.tarvio.My.desktop"};
    struct Case
    {
        const char* exec;
        std::optional<QStringList> words;
    };
    // The literals carry C++ escapes on top of the line's own quoting. In the case with "hi",
    // three backslashes and a quote in the source are one backslash and a quote in the line, and a
    // bare quote in the argument.
    const Case cases[] = {
        {"prog", QStringList{"prog"}},
        {"  prog \t -a\t-b  ", QStringList{"prog", "-a", "-b"}},
        // Files are never passed, so the file and address codes give nothing.
        {"prog %F", QStringList{"prog"}},
        {"prog %U --new-window", QStringList{"prog", "--new-window"}},
        {"prog %f %u %d %D %n %N %v %m", QStringList{"prog"}},
        {"prog --open=%f", QStringList{"prog", "--open="}},
        {"prog 100%%", QStringList{"prog", "100%"}},
        {"prog %i", QStringList{"prog", "--icon", "my-app"}},
        {"prog %c", QStringList{"prog", "My App"}},
        {"prog --file %k", QStringList{"prog", "--file", "/apps/com.tarvio.My.desktop"}},
        // Quoting keeps spaces and reserved characters inside one argument.
        {"\"/opt/My App/bin/app\" --x", QStringList{"/opt/My App/bin/app", "--x"}},
        {"prog \"a b\"c d", QStringList{"prog", "a bc", "d"}},
        {"prog \"\"", QStringList{"prog", ""}},
        {"prog \"say \\\"hi\\\"\" \"\\$HOME\" \"\\`id\\`\" \"back\\\\slash\"",
         QStringList{"prog", "say \"hi\"", "$HOME", "`id`", "back\\slash"}},
        {"prog \"keep \\n and %f\" \"50%%\"", QStringList{"prog", "keep \\n and %f", "50%"}},
        {"prog a\\ b", QStringList{"prog", "a b"}},
        // What a shell would act on is only text here.
        {"prog ; rm -rf ~ && $(id) | cat > out `uname` 'x y'",
         QStringList{"prog", ";", "rm", "-rf", "~", "&&", "$(id)", "|", "cat", ">", "out", "`uname`", "'x",
                     "y'"}},
        // Malformed lines are refused.
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"%F", std::nullopt},
        {"\"\" --x", std::nullopt},
        {"prog \"unterminated", std::nullopt},
        {"prog %z", std::nullopt},
        {"prog %", std::nullopt},
        {"prog \\", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.exec);
        const std::optional<QStringList> words = ExecLine::Split(QString::fromUtf8(c.exec), fields);
        EXPECT_EQ(show(words), show(c.words));
    }
}

TEST(DesktopExecLineTest, TheIconCodeGivesNothingWithoutAnIcon)
{
    // With an icon, %i gives two words, the option and its value. Without one both must go, or
    // "--icon" would take "--x" as its value.
    EXPECT_EQ(show(ExecLine::Split("prog %i --x", {})), show(QStringList{"prog", "--x"}));
}

TEST(DesktopExecLineTest, AProgramIsAnExecutableByAbsolutePathOrOnTheSearchPath)
{
    // Looked up rather than written down, since the folder that holds sh differs between systems.
    const QString sh = QStandardPaths::findExecutable("sh");
    ASSERT_FALSE(sh.isEmpty());
    EXPECT_EQ(ExecLine::ResolveProgram("sh"), sh);
    EXPECT_EQ(ExecLine::ResolveProgram(sh), sh);
    EXPECT_EQ(ExecLine::ResolveProgram("/no/such/program"), "");
    EXPECT_EQ(ExecLine::ResolveProgram("bin/sh"), "") << "a relative path names no program";
    EXPECT_EQ(ExecLine::ResolveProgram("no-such-program-anywhere"), "");
    // A folder can carry the execute permission too, but it is no program.
    EXPECT_EQ(ExecLine::ResolveProgram("/etc"), "");
    EXPECT_EQ(ExecLine::ResolveProgram(""), "");
}

class DesktopEntryFileTest : public krax::test::TempHomeTest
{
protected:
    // Each call writes to the same path and replaces what was there, so an entry has to be read
    // before the next call. The file is closed as the function returns, so its content is complete
    // when the caller reads it.
    QString write(const QByteArray& content)
    {
        const QString path = QDir(homePath()).filePath("entry.desktop");
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return path;
    }
};

TEST_F(DesktopEntryFileTest, ValuesComeFromTheDesktopEntryGroupWithTheirEscapesResolved)
{
    const QString path = write("# comment\n"
                               "[Desktop Entry]\n"
                               "Type = Application\n"
                               "Name=Plain\n"
                               "Name[de]=Deutsch\n"
                               "Name[de_AT]=Wienerisch\n"
                               "Comment=one\\stwo\\nthree\\\\four\\;five\n"
                               "Name=Second one is ignored\n"
                               "[Desktop Action New]\n"
                               "Exec=never-read\n");
    const std::optional<DesktopEntryFile> entry = DesktopEntryFile::Read(path);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->Value("Type"), "Application");
    EXPECT_EQ(entry->Value("Name"), "Plain");
    // The space, line break and backslash escapes are resolved, but the backslash before the
    // semicolon stays.
    EXPECT_EQ(entry->Value("Comment"), "one two\nthree\\four\\;five");
    EXPECT_FALSE(entry->Contains("Exec")) << "another group's keys are not the entry's";
    // The lookup goes from the exact locale to the language alone and then to the plain key: de_AT
    // has a value of its own, de_DE falls back to "de", and fr_FR finds neither.
    EXPECT_EQ(entry->LocalizedValue("Name", QLocale("de_AT")), "Wienerisch");
    EXPECT_EQ(entry->LocalizedValue("Name", QLocale("de_DE")), "Deutsch");
    EXPECT_EQ(entry->LocalizedValue("Name", QLocale("fr_FR")), "Plain");

    // A file without the main group reads as none, just like a missing file, and not as an entry
    // without keys.
    EXPECT_FALSE(DesktopEntryFile::Read(write("[Other Group]\nName=x\n")));
    EXPECT_FALSE(DesktopEntryFile::Read(QDir(homePath()).filePath("missing.desktop")));
}

TEST_F(DesktopEntryFileTest, TheCommandUnescapesTheStringBeforeTheQuotingRules)
{
    // Four backslashes in the file are one inside a quoted argument.
    const QString path = write("[Desktop Entry]\nType=Application\nName=N\n"
                               "Exec=sh \"a\\\\\\\\b\" \\s%F\n");
    const std::optional<DesktopEntryFile> entry = DesktopEntryFile::Read(path);
    ASSERT_TRUE(entry);
    const std::optional<QStringList> command = entry->Command();
    ASSERT_TRUE(command);
    // Two unescapings take place: the four backslashes become two as the string is read, then one
    // by the quoting rules. The escape before %F becomes a space and %F gives nothing, so no third
    // argument appears. The program comes back as its full path.
    EXPECT_EQ(*command, (QStringList{QStandardPaths::findExecutable("sh"), "a\\b"}));

    // The two entries are mirror images, Exec missing with TryExec present and then the reverse,
    // which shows that TryExecFound looks at TryExec and not at Exec.
    const std::optional<DesktopEntryFile> missing =
        DesktopEntryFile::Read(write("[Desktop Entry]\nExec=/no/such/program --x\nTryExec=sh\n"));
    ASSERT_TRUE(missing);
    EXPECT_FALSE(missing->Command()) << "a program that is not there";
    EXPECT_TRUE(missing->TryExecFound());
    const std::optional<DesktopEntryFile> tryExec =
        DesktopEntryFile::Read(write("[Desktop Entry]\nExec=sh\nTryExec=/no/such/program\n"));
    ASSERT_TRUE(tryExec);
    EXPECT_FALSE(tryExec->TryExecFound());
}
