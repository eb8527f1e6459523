#include "foundation/net/ContentDecoder.h"

#include "CompressedAnswers.h"

#include <QList>

#include <gtest/gtest.h>

namespace krax::test {
namespace {

using foundation::ContentDecoder;
using Coding = CompressedBody::Coding;

// Feeds the body in pieces of `piece` bytes, as a connection might hand it on.
QByteArray decodedInPieces(ContentDecoder& decoder, const QByteArray& body, qsizetype piece)
{
    QByteArray out;
    for (qsizetype at = 0; at < body.size(); at += piece)
        out += decoder.decode(body.mid(at, piece));
    return out;
}

TEST(ContentDecoder, AWholeStreamInflatesToItsTextHoweverItIsSplit)
{
    const QByteArray text = longText();
    for (const Coding coding : CompressedBody::kCodings) {
        const QByteArray body = CompressedBody::of(coding, text);
        for (const qsizetype piece : {qsizetype(1), qsizetype(2), qsizetype(1000), body.size()}) {
            SCOPED_TRACE(testing::Message()
                         << CompressedBody::description(coding) << ", pieces of " << piece);
            ContentDecoder decoder(CompressedBody::name(coding));
            EXPECT_FALSE(decoder.isIdentity());
            EXPECT_TRUE(decoder.complete()) << "nothing begun yet";
            EXPECT_EQ(decodedInPieces(decoder, body, piece), text);
            EXPECT_FALSE(decoder.failed());
            EXPECT_TRUE(decoder.complete());
        }
    }
    // Several gzip members one after the other make one body.
    ContentDecoder members("gzip");
    EXPECT_EQ(decodedInPieces(members,
                              CompressedBody::of(Coding::Gzip, "first, ") +
                                  CompressedBody::of(Coding::Gzip, "second"),
                              7),
              "first, second");
    EXPECT_TRUE(members.complete());
}

TEST(ContentDecoder, AStreamCutAnywhereIsIncompleteButWhatCameIsText)
{
    const QByteArray text = longText();
    for (const Coding coding : CompressedBody::kCodings) {
        const QByteArray body = CompressedBody::of(coding, text);
        for (const qsizetype kept : {qsizetype(1), body.size() / 3, body.size() - 1}) {
            SCOPED_TRACE(testing::Message()
                         << CompressedBody::description(coding) << ", " << kept << " bytes");
            ContentDecoder decoder(CompressedBody::name(coding));
            const QByteArray out = decoder.decode(body.left(kept));
            EXPECT_FALSE(decoder.failed());
            EXPECT_FALSE(decoder.complete());
            EXPECT_TRUE(text.startsWith(out));
        }
    }
    // A second gzip member begun and not ended leaves the body incomplete.
    ContentDecoder members("gzip");
    members.decode(CompressedBody::of(Coding::Gzip, "first") +
                   CompressedBody::of(Coding::Gzip, "second").left(12));
    EXPECT_FALSE(members.complete());
}

// The inflater's output grows in buffers of 4 KiB, then 4, 8, 16 and 32 KiB,
// then 64 KiB at a time. Where the bytes that came inflate to exactly what
// fills the buffers, zlib is asked for more with nothing left to read and
// answers that it cannot go on: that is a body cut short, not one ended. Each
// body below meets that at some cut: text whose every byte is a literal fills
// the first two buffers part way through, and runs of zeros of the buffers'
// sizes, added up, fill them where only the end of the stream and its check
// are missing.
TEST(ContentDecoder, ABodyCutAtAnyByteIsIncompleteEvenWhereItsOutputFillsTheBuffers)
{
    const struct
    {
        const char* what;
        QByteArray text;
        bool zeros;
    } rows[] = {
        {"text past 8 KiB", longText().left(8 * 1024 + 100), false},
        {"4 KiB of zeros", QByteArray(4 * 1024, '\0'), true},
        {"8 KiB of zeros", QByteArray(8 * 1024, '\0'), true},
        {"16 KiB of zeros", QByteArray(16 * 1024, '\0'), true},
        {"32 KiB of zeros", QByteArray(32 * 1024, '\0'), true},
        {"64 KiB of zeros", QByteArray(64 * 1024, '\0'), true},
        {"128 KiB of zeros", QByteArray(128 * 1024, '\0'), true},
    };
    for (const auto& row : rows) {
        for (const Coding coding : CompressedBody::kCodings) {
            SCOPED_TRACE(testing::Message() << row.what << ", " << CompressedBody::description(coding));
            const QByteArray body = row.zeros ? CompressedBody::ofZeros(coding, row.text.size())
                                              : CompressedBody::of(coding, row.text);
            // Cut after every byte but the last: each is incomplete, and what
            // it inflates to is the text's beginning.
            QList<qsizetype> takenWhole;
            QList<qsizetype> misread;
            for (qsizetype kept = 1; kept < body.size(); ++kept) {
                ContentDecoder decoder(CompressedBody::name(coding));
                const QByteArray out = decoder.decode(body.left(kept));
                if (decoder.failed() || !row.text.startsWith(out))
                    misread.append(kept);
                else if (decoder.complete())
                    takenWhole.append(kept);
            }
            EXPECT_TRUE(takenWhole.isEmpty())
                << takenWhole.size() << " of " << body.size() - 1
                << " cuts taken for a whole body, the first after " << takenWhole.value(0) << " bytes";
            EXPECT_TRUE(misread.isEmpty())
                << misread.size()
                << " cuts failed or inflated to other than the text's start, the first after "
                << misread.value(0) << " bytes";

            // The body coming in pieces is incomplete until its last byte, and
            // then whole, as it is when it comes at once.
            for (const qsizetype piece : {qsizetype(1), qsizetype(7), qsizetype(100), body.size()}) {
                SCOPED_TRACE(testing::Message() << "pieces of " << piece);
                ContentDecoder decoder(CompressedBody::name(coding));
                QByteArray out;
                qsizetype completeBefore = -1;
                for (qsizetype at = 0; at < body.size(); at += piece) {
                    out += decoder.decode(body.mid(at, piece));
                    if (decoder.complete() && at + piece < body.size() && completeBefore < 0)
                        completeBefore = at + piece;
                }
                EXPECT_EQ(completeBefore, -1)
                    << "taken for a whole body after " << completeBefore << " bytes";
                EXPECT_FALSE(decoder.failed());
                EXPECT_TRUE(decoder.complete());
                EXPECT_TRUE(out == row.text) << out.size() << " bytes inflated of " << row.text.size();
            }
        }
    }
}

TEST(ContentDecoder, ContentThatIsNotWhatItsCodingSaysFails)
{
    const QByteArray text = "<notices><notice/></notices>";
    QByteArray badCheck = CompressedBody::of(Coding::Gzip, text);
    badCheck[badCheck.size() - 5] = char(badCheck.at(badCheck.size() - 5) ^ 0x01);
    const struct
    {
        const char* what;
        QByteArray encoding;
        QByteArray body;
    } rows[] = {
        {"plain text labelled gzip", "gzip", text},
        {"a gzip stream whose check fails", "gzip", badCheck},
        {"bytes after the end of a deflate stream", "deflate",
         CompressedBody::of(Coding::Deflate, text) + "tail"},
        {"bytes after a gzip member that start no other", "gzip",
         CompressedBody::of(Coding::Gzip, text) + "tail"},
        {"a coding not understood", "br", text},
        {"two codings", "gzip, gzip",
         CompressedBody::of(Coding::Gzip, CompressedBody::of(Coding::Gzip, text))},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        ContentDecoder decoder(row.encoding);
        decodedInPieces(decoder, row.body, 5);
        EXPECT_TRUE(decoder.failed());
        EXPECT_TRUE(decoder.decode(CompressedBody::of(Coding::Gzip, "more")).isEmpty());
    }
    // With no body at all, nothing is wrong in any coding.
    for (const QByteArray encoding : {"br", "gzip", "deflate"}) {
        ContentDecoder decoder(encoding);
        EXPECT_TRUE(decoder.decode({}).isEmpty());
        EXPECT_FALSE(decoder.failed());
        EXPECT_TRUE(decoder.complete());
    }
}

TEST(ContentDecoder, IdentityPassesTheBytesOnAsTheyCame)
{
    for (const QByteArray encoding : {"", "identity", " Identity "}) {
        ContentDecoder decoder(encoding);
        EXPECT_TRUE(decoder.isIdentity());
        EXPECT_EQ(decoder.decode("\x1f\x8b raw"), "\x1f\x8b raw");
        EXPECT_TRUE(decoder.complete());
    }
    // Labels are read without regard to case.
    ContentDecoder upper("GZIP");
    EXPECT_EQ(upper.decode(CompressedBody::of(Coding::Gzip, "text")), "text");
    ContentDecoder legacy("x-gzip");
    EXPECT_EQ(legacy.decode(CompressedBody::of(Coding::Gzip, "text")), "text");
}

TEST(ContentDecoder, NoMoreThanAskedForIsInflatedAndABombIsRefusedEarly)
{
    // A mebibyte of zeros in a few kilobytes: asked for a byte past a bound, the decoder stops there.
    const QByteArray zeros = CompressedBody::ofZeros(Coding::Gzip, 1 << 20);
    ContentDecoder bounded("gzip");
    EXPECT_EQ(bounded.decode(zeros, 1001).size(), 1001);
    EXPECT_FALSE(bounded.failed());

    // Without a bound, a gibibyte of zeros is refused having inflated little
    // more than the 10 MiB from which the ratio counts.
    const QByteArray bomb = CompressedBody::ofZeros(Coding::Deflate, qint64(1) << 30);
    ContentDecoder unbounded("deflate");
    qint64 inflated = 0;
    for (qsizetype at = 0; at < bomb.size() && !unbounded.failed(); at += 64 * 1024)
        inflated += unbounded.decode(bomb.mid(at, 64 * 1024)).size();
    EXPECT_TRUE(unbounded.failed());
    EXPECT_LE(inflated, 11 * 1024 * 1024);

    // Text that inflates well below that ratio is never refused.
    const QByteArray text = longText().repeated(60);
    ContentDecoder ordinary("gzip");
    EXPECT_EQ(ordinary.decode(CompressedBody::of(Coding::Gzip, text)).size(), text.size());
    EXPECT_FALSE(ordinary.failed());
}

} // namespace
} // namespace krax::test
