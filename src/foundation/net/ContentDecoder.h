#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <memory>

namespace krax::foundation {

// Turns an answer's body, as it comes off the connection, into the body its
// Content-Encoding stands for: passed on as it came, or inflated from gzip or
// deflate piece by piece. The socket inflates bodies itself rather than
// leaving it to Qt, because only the inflater knows whether a compressed
// stream reached its end; Qt ends a truncated one as if it were whole.
class ContentDecoder
{
public:
    // The value of the request's Accept-Encoding: the codings decoded here.
    static QByteArray acceptedEncodings();

    // For an answer with this Content-Encoding (empty when it has none).
    explicit ContentDecoder(const QByteArray& contentEncoding = {});
    ~ContentDecoder();
    ContentDecoder(ContentDecoder&&) noexcept;
    ContentDecoder& operator=(ContentDecoder&&) noexcept;

    // Whether the body is passed on as it came.
    bool isIdentity() const;

    // The body that the next bytes off the connection stand for; at most
    // `most` bytes of it when `most` is not negative. A call that answers
    // fewer than `most` bytes has taken all of `data`; one that answers
    // exactly `most` may have left some, which only matters to a caller that
    // refuses a body of more than `most` - 1 bytes. Nothing after failed().
    QByteArray decode(const QByteArray& data, qint64 most = -1);

    // The body cannot be decoded: a coding that is not understood, data that
    // is not what its coding says, bytes past the end of a deflate stream, or
    // a stream that would inflate to far more than its size (at least 10 MiB
    // and over 40 times its compressed bytes, the bound Qt sets itself).
    bool failed() const { return m_failed; }
    // Whether the bytes given so far make a whole body: every compressed
    // stream begun has reached its end. An empty body is whole in any coding.
    bool complete() const;

private:
    struct Inflater;

    enum class Coding
    {
        Identity,
        Gzip,
        Deflate,
        Unknown,
    };

    QByteArray inflate(const QByteArray& data, qint64 most);
    // Opens zlib for the stream whose first bytes these are.
    bool startInflater(const QByteArray& opening);

    Coding m_coding = Coding::Identity;
    std::unique_ptr<Inflater> m_inflater;
    // The first byte of a compressed body, kept until the second tells
    // whether a zlib header comes before a deflate stream.
    QByteArray m_head;
    bool m_started = false;
    bool m_ended = false;
    bool m_failed = false;
    qint64 m_compressed = 0;
    qint64 m_inflated = 0;
};

} // namespace krax::foundation
