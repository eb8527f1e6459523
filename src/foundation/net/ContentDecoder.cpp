#include "foundation/net/ContentDecoder.h"

#include <QList>

// The input that zlib reads is never written to.
#define ZLIB_CONST
#include <zlib.h>

#include <algorithm>
#include <utility>

namespace krax::foundation {

namespace {

// Inflated in pieces of this size, so that the checks below run long before
// a small body has grown large. The first piece of each call is smaller and
// the pieces double up to that size: the few bytes of one read off the
// connection then cost a small buffer rather than a large one each.
constexpr qint64 kPiece = 64 * 1024;
constexpr qint64 kFirstPiece = 4 * 1024;
// Compressed bytes handed to zlib at a time, whose counts are 32-bit.
constexpr qsizetype kSlice = 1024 * 1024;
// A compressed body that has inflated past this size to more than this many
// times its compressed bytes is refused as an archive bomb.
constexpr qint64 kBombFloor = 10 * 1024 * 1024;
constexpr qint64 kBombRatio = 40;

// Window bits for zlib: a gzip or zlib header told apart by zlib, a zlib
// header alone, or a bare deflate stream.
constexpr int kGzipOrZlib = MAX_WBITS + 32;
constexpr int kZlib = MAX_WBITS;
constexpr int kRawDeflate = -MAX_WBITS;

// Whether two bytes open a zlib stream: the deflate method, a window of at
// most 32 KiB, and a check that makes the pair a multiple of 31.
bool opensZlibStream(quint8 first, quint8 second)
{
    return (first & 0x0F) == Z_DEFLATED && (first >> 4) <= 7 && ((first << 8) | second) % 31 == 0;
}

} // namespace

struct ContentDecoder::Inflater
{
    z_stream stream{};
    bool open = false;

    Inflater() = default;
    Inflater(const Inflater&) = delete;
    Inflater& operator=(const Inflater&) = delete;
    ~Inflater()
    {
        if (open)
            inflateEnd(&stream);
    }
};

QByteArray ContentDecoder::acceptedEncodings()
{
    return QByteArrayLiteral("gzip, deflate");
}

ContentDecoder::ContentDecoder(const QByteArray& contentEncoding)
{
    QList<QByteArray> codings;
    for (const QByteArray& part : contentEncoding.split(',')) {
        const QByteArray coding = part.trimmed().toLower();
        if (!coding.isEmpty() && coding != "identity")
            codings.append(coding);
    }
    if (codings.isEmpty())
        m_coding = Coding::Identity;
    else if (codings.size() > 1)
        m_coding = Coding::Unknown;
    else if (codings.first() == "gzip" || codings.first() == "x-gzip")
        m_coding = Coding::Gzip;
    else if (codings.first() == "deflate")
        m_coding = Coding::Deflate;
    else
        m_coding = Coding::Unknown;
}

ContentDecoder::~ContentDecoder() = default;
ContentDecoder::ContentDecoder(ContentDecoder&&) noexcept = default;
ContentDecoder& ContentDecoder::operator=(ContentDecoder&&) noexcept = default;

bool ContentDecoder::isIdentity() const
{
    return m_coding == Coding::Identity;
}

bool ContentDecoder::complete() const
{
    return m_coding == Coding::Identity || !m_started || m_ended;
}

QByteArray ContentDecoder::decode(const QByteArray& data, qint64 most)
{
    if (m_failed || data.isEmpty())
        return {};
    m_started = true;
    switch (m_coding) {
    case Coding::Identity:
        return most < 0 ? data : data.left(most);
    case Coding::Unknown:
        m_failed = true;
        return {};
    case Coding::Gzip:
    case Coding::Deflate:
        break;
    }
    QByteArray out;
    for (qsizetype at = 0; at < data.size() && !m_failed && (most < 0 || out.size() < most); at += kSlice)
        out += inflate(data.mid(at, kSlice), most < 0 ? -1 : most - out.size());
    if (m_failed)
        return {};
    return out;
}

bool ContentDecoder::startInflater(const QByteArray& opening)
{
    int windowBits = kGzipOrZlib;
    if (m_coding == Coding::Deflate)
        windowBits = opensZlibStream(quint8(opening.at(0)), quint8(opening.at(1))) ? kZlib : kRawDeflate;
    m_inflater = std::make_unique<Inflater>();
    m_inflater->open = inflateInit2(&m_inflater->stream, windowBits) == Z_OK;
    return m_inflater->open;
}

QByteArray ContentDecoder::inflate(const QByteArray& data, qint64 most)
{
    QByteArray input = data;
    if (!m_inflater) {
        // "deflate" comes with a zlib header or without one; two bytes tell.
        m_head += data;
        if (m_head.size() < 2)
            return {};
        input = std::exchange(m_head, {});
        if (!startInflater(input)) {
            m_failed = true;
            return {};
        }
    }
    z_stream& stream = m_inflater->stream;
    // A gzip body may hold several members one after the other; anything
    // after the end of a deflate stream is not part of it.
    const auto nextMember = [this, &stream] {
        if (m_coding != Coding::Gzip || inflateReset(&stream) != Z_OK)
            return false;
        m_ended = false;
        return true;
    };
    if (m_ended && !nextMember()) {
        m_failed = true;
        return {};
    }
    stream.next_in = reinterpret_cast<const Bytef*>(input.constData());
    stream.avail_in = uInt(input.size());
    QByteArray out;
    while (most < 0 || out.size() < most) {
        const qsizetype before = out.size();
        const qint64 size = std::clamp(qint64(before), kFirstPiece, kPiece);
        const qint64 piece = most < 0 ? size : std::min(size, most - before);
        out.resize(before + piece);
        stream.next_out = reinterpret_cast<Bytef*>(out.data() + before);
        stream.avail_out = uInt(piece);
        const uInt inputBefore = stream.avail_in;
        const int result = ::inflate(&stream, Z_NO_FLUSH);
        const qint64 produced = piece - stream.avail_out;
        out.resize(before + produced);
        m_compressed += inputBefore - stream.avail_in;
        m_inflated += produced;
        if (m_inflated > kBombFloor && m_inflated > kBombRatio * m_compressed) {
            m_failed = true;
            return {};
        }
        if (result == Z_STREAM_END) {
            m_ended = true;
            if (stream.avail_in == 0)
                break;
            if (!nextMember()) {
                m_failed = true;
                return {};
            }
            continue;
        }
        // Z_BUF_ERROR: nothing more can be done until more input comes.
        if (result == Z_BUF_ERROR)
            break;
        if (result != Z_OK) {
            m_failed = true;
            return {};
        }
        if (stream.avail_in == 0 && stream.avail_out != 0)
            break;
    }
    return out;
}

} // namespace krax::foundation
