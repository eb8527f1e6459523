#include "ChildTestRun.h"
#include "TakenOverCalls.h"
#include "fonts/FontReads.h"
#include "fonts/InstalledFonts.h"
#include "platform/ProcessEnd.h"

#include <QString>

#include <gtest/gtest.h>
#include <hb.h>

#include <cstdio>
#include <map>
#include <mutex>
#include <utility>

using krax::fonts::InstalledFonts;
namespace FontReads = krax::fonts::FontReads;

namespace {

// Set in the child that reads a desktop's font set.
constexpr char kFaceReadsChild[] = "KRAX_FACE_READS_CHILD";

// The faces whose tables are read while the object lives, from any thread:
// each font file read whole, and each face of it opened from what was read,
// by file and index. The calls that do so are taken over below.
class FaceTableReads
{
public:
    FaceTableReads() { krax::test::SoleRecording<FaceTableReads>::Begin(this); }
    ~FaceTableReads() { krax::test::SoleRecording<FaceTableReads>::End(); }
    FaceTableReads(const FaceTableReads&) = delete;
    FaceTableReads& operator=(const FaceTableReads&) = delete;

    // How often each face was opened, by its file and index.
    std::map<std::pair<QString, unsigned>, int> Opened() const
    {
        const std::lock_guard lock(m_mutex);
        return m_opened;
    }

    void NoteFile(const hb_blob_t* blob, const char* file)
    {
        const std::lock_guard lock(m_mutex);
        m_files[blob] = QString::fromUtf8(file);
    }
    void NoteFace(const hb_blob_t* blob, unsigned index)
    {
        const std::lock_guard lock(m_mutex);
        if (const auto file = m_files.find(blob); file != m_files.end())
            ++m_opened[{file->second, index}];
    }

private:
    mutable std::mutex m_mutex;
    std::map<const hb_blob_t*, QString> m_files; // the file each blob read, as last read
    std::map<std::pair<QString, unsigned>, int> m_opened;
};

} // namespace

extern "C" {

hb_blob_t* hb_blob_create_from_file_or_fail(const char* file)
{
    static const auto real =
        krax::test::nextDefinition<hb_blob_t* (*)(const char*)>("hb_blob_create_from_file_or_fail");
    hb_blob_t* const blob = real(file);
    if (FaceTableReads* reads = krax::test::SoleRecording<FaceTableReads>::Current(); reads && blob)
        reads->NoteFile(blob, file);
    return blob;
}

hb_face_t* hb_face_create(hb_blob_t* blob, unsigned int index)
{
    static const auto real =
        krax::test::nextDefinition<hb_face_t* (*)(hb_blob_t*, unsigned int)>("hb_face_create");
    if (FaceTableReads* reads = krax::test::SoleRecording<FaceTableReads>::Current())
        reads->NoteFace(blob, index);
    return real(blob, index);
}

} // extern "C"

// With a desktop's font set, the faces the text engine loads for many
// families in several styles (a family of one face loads it for all four)
// are read as the fonts are: each face once, however many families and
// styles load it.
TEST(InstalledFontsFaceReadsChild, ReadsEachFaceOnce)
{
    if (qEnvironmentVariableIsEmpty(kFaceReadsChild))
        GTEST_SKIP() << "only run as the child of InstalledFontsFaceReadsTest";
    const FaceTableReads reads;
    ASSERT_TRUE(InstalledFonts::ReadAhead());
    krax::platform::ProcessEnd::WaitForThreads();
    ASSERT_TRUE(InstalledFonts::IsRead());
    int again = 0;
    for (const auto& [face, times] : reads.Opened()) {
        if (times > 1) {
            ++again;
            std::printf("read %d times: %s %u\n", times, qPrintable(face.first), face.second);
        }
    }
    std::printf("faces installed: %d\nfaces read: %zu\ncounted read: %d\nread again: %d\n",
                InstalledFonts::FaceCount(), reads.Opened().size(), FontReads::SoFar().faces, again);
    std::fflush(stdout);
}

TEST(InstalledFontsFaceReadsTest, ADesktopsFontSetIsReadEachFaceOnce)
{
    const krax::test::ChildTestRun child = krax::test::runChildTestsWithDesktopFonts(
        QStringLiteral("InstalledFontsFaceReadsChild.*"), kFaceReadsChild, 300000);
    ASSERT_TRUE(child.finished) << child.output.toStdString();
    ASSERT_EQ(child.exitCode, 0) << child.output.toStdString();
    const auto value = [&child](const char* name) { return child.Value(QString::fromLatin1(name)).toInt(); };
    EXPECT_GT(value("faces installed"), 2000) << child.output.toStdString();
    // Many faces read, every one of them once, and each counted.
    EXPECT_GT(value("faces read"), 50) << child.output.toStdString();
    EXPECT_EQ(value("read again"), 0) << child.output.toStdString();
    EXPECT_EQ(value("counted read"), value("faces read")) << child.output.toStdString();
    RecordProperty("faces_read", value("faces read"));
}
