#pragma once

#include "LoopbackHttpServer.h"

#include <QByteArray>
#include <QtEndian>
#include <QtGlobal>

#include <array>
#include <optional>

namespace krax::test {

// Bodies in the two content codings of HTTP, gzip and deflate (a zlib stream,
// as HTTP names it, though servers also send the bare deflate stream), written
// here so that no test needs a compression library. The deflate data is one block with the fixed
// codes: text as literals, a run of zeros as matches of 258 bytes one byte
// back, which inflate to about 158 times their size.
class CompressedBody
{
public:
    enum class Coding
    {
        Gzip,
        Deflate,
        // Labelled "deflate", without the zlib header and check.
        RawDeflate,
    };

    static constexpr Coding kCodings[] = {Coding::Gzip, Coding::Deflate, Coding::RawDeflate};

    static const char* name(Coding coding) { return coding == Coding::Gzip ? "gzip" : "deflate"; }
    static const char* description(Coding coding)
    {
        return coding == Coding::RawDeflate ? "bare deflate" : name(coding);
    }

    // The text, compressed.
    static QByteArray of(Coding coding, const QByteArray& text)
    {
        Stream stream;
        for (const char byte : text)
            stream.literal(quint8(byte));
        stream.end();
        return framed(coding, stream.bytes(), crc32(text), adler32(text), text.size());
    }

    // `size` zero bytes, compressed, without ever holding the zeros: a
    // gibibyte of them takes under 7 MB.
    static QByteArray ofZeros(Coding coding, qint64 size)
    {
        Stream stream;
        if (size > 0) {
            stream.literal(0);
            qint64 left = size - 1;
            for (; left >= kLongestMatch; left -= kLongestMatch)
                stream.longestMatchOneBack();
            for (; left > 0; --left)
                stream.literal(0);
        }
        stream.end();
        // The Adler-32 of zeros: its low half stays 1 and its high half adds 1 for each byte.
        const quint32 adler = (quint32(size % kAdlerModulus) << 16) | 1;
        return framed(coding, stream.bytes(), crc32OfZeros(size), adler, size);
    }

private:
    static constexpr qint64 kLongestMatch = 258;
    static constexpr quint32 kAdlerModulus = 65521;
    static constexpr quint32 kCrcPolynomial = 0xEDB88320;

    // Deflate's bit order: fields from their lowest bit, Huffman codes from their highest.
    class Stream
    {
    public:
        // The final block, with the fixed codes.
        Stream() { put(0b011, 3); }

        void literal(quint8 byte)
        {
            if (byte < 144)
                code(0x30 + byte, 8);
            else
                code(0x190 + byte - 144, 9);
        }
        // Length symbol 285 (258 bytes, no extra bits), then distance code 0 (one byte back).
        void longestMatchOneBack()
        {
            code(0xC5, 8);
            code(0, 5);
        }
        // The end-of-block symbol, and the last byte filled up.
        void end()
        {
            code(0, 7);
            if (m_count > 0)
                m_bytes += char(m_bits);
            m_bits = 0;
            m_count = 0;
        }
        const QByteArray& bytes() const { return m_bytes; }

    private:
        void put(quint32 value, int count)
        {
            m_bits |= quint64(value) << m_count;
            m_count += count;
            for (; m_count >= 8; m_count -= 8, m_bits >>= 8)
                m_bytes += char(m_bits & 0xFF);
        }
        void code(quint32 value, int count)
        {
            quint32 reversed = 0;
            for (int i = 0; i < count; ++i)
                reversed |= ((value >> i) & 1) << (count - 1 - i);
            put(reversed, count);
        }

        QByteArray m_bytes;
        quint64 m_bits = 0;
        int m_count = 0;
    };

    static QByteArray framed(Coding coding, const QByteArray& deflated, quint32 crc, quint32 adler,
                             qint64 size)
    {
        if (coding == Coding::Deflate)
            return QByteArray("\x78\x01", 2) + deflated + bigEndian(adler);
        if (coding == Coding::RawDeflate)
            return deflated;
        // No name, no time, no flags; the size is kept modulo 2^32, as gzip does.
        return QByteArray("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\xff", 10) + deflated + littleEndian(crc) +
               littleEndian(quint32(size));
    }

    static QByteArray bigEndian(quint32 value)
    {
        const quint32 ordered = qToBigEndian(value);
        return QByteArray(reinterpret_cast<const char*>(&ordered), sizeof ordered);
    }
    static QByteArray littleEndian(quint32 value)
    {
        const quint32 ordered = qToLittleEndian(value);
        return QByteArray(reinterpret_cast<const char*>(&ordered), sizeof ordered);
    }

    static quint32 adler32(const QByteArray& data)
    {
        quint32 low = 1;
        quint32 high = 0;
        for (const char byte : data) {
            low = (low + quint8(byte)) % kAdlerModulus;
            high = (high + low) % kAdlerModulus;
        }
        return (high << 16) | low;
    }

    // The register of the CRC-32 taking one zero bit.
    static quint32 shifted(quint32 crc) { return (crc & 1) != 0 ? (crc >> 1) ^ kCrcPolynomial : crc >> 1; }

    static quint32 crc32(const QByteArray& data)
    {
        quint32 crc = 0xFFFFFFFF;
        for (const char byte : data) {
            crc ^= quint8(byte);
            for (int bit = 0; bit < 8; ++bit)
                crc = shifted(crc);
        }
        return ~crc;
    }

    // A run of zeros changes the register linearly: the change for 2^k bytes
    // is the square of the change for 2^(k-1), so a gibibyte takes 30 squarings
    // rather than a gibibyte of steps. A change is kept as the images of the
    // register's 32 bits.
    using Change = std::array<quint32, 32>;

    static quint32 applied(const Change& change, quint32 crc)
    {
        quint32 result = 0;
        for (int bit = 0; crc != 0; ++bit, crc >>= 1) {
            if (crc & 1)
                result ^= change[bit];
        }
        return result;
    }

    static Change squared(const Change& change)
    {
        Change result{};
        for (int bit = 0; bit < 32; ++bit)
            result[bit] = applied(change, change[bit]);
        return result;
    }

    static quint32 crc32OfZeros(qint64 size)
    {
        Change step{};
        for (int bit = 0; bit < 32; ++bit)
            step[bit] = shifted(quint32(1) << bit);
        for (int i = 0; i < 3; ++i) // from one zero bit to one zero byte
            step = squared(step);
        quint32 crc = 0xFFFFFFFF;
        for (; size > 0; size >>= 1, step = squared(step)) {
            if (size & 1)
                crc = applied(step, crc);
        }
        return ~crc;
    }
};

// An answer whose body comes compressed, ended by closing the connection;
// with a stated length or none, so that only what it inflates to counts.
inline LoopbackHttpServer::Response compressedAnswer(int status, CompressedBody::Coding coding,
                                                     const QByteArray& body,
                                                     std::optional<qint64> statedLength = std::nullopt)
{
    LoopbackHttpServer::Response response;
    response.raw = "HTTP/1.1 " + QByteArray::number(status) +
                   " Status\r\nContent-Type: text/xml\r\nContent-Encoding: " + CompressedBody::name(coding) +
                   "\r\n" +
                   (statedLength ? "Content-Length: " + QByteArray::number(*statedLength) + "\r\n"
                                 : QByteArray("Connection: close\r\n")) +
                   "\r\n" + body;
    response.ending = LoopbackHttpServer::Ending::Close;
    return response;
}

// An answer whose compressed body breaks off after a third of its bytes, where
// the server closes the connection: with the whole body's length stated, or
// none. Only the inflater can tell the second from a whole body.
inline LoopbackHttpServer::Response cutCompressedAnswer(int status, CompressedBody::Coding coding,
                                                        const QByteArray& text, bool statedLength)
{
    const QByteArray body = CompressedBody::of(coding, text);
    return compressedAnswer(status, coding, body.left(body.size() / 3),
                            statedLength ? std::optional<qint64>(body.size()) : std::nullopt);
}

// About 200 KB of text, as a notice or a version list might be.
inline QByteArray longText()
{
    QByteArray text = "<notices>\n";
    for (int i = 0; text.size() < 200 * 1000; ++i)
        text += "<notice number=\"" + QByteArray::number(i) + "\">Version " + QByteArray::number(i % 17) +
                " brings caf\xc3\xa9 tables and more.</notice>\n";
    return text + "</notices>\n";
}

} // namespace krax::test
