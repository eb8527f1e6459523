#pragma once

#include "LoopbackHttpServer.h"

#include <QByteArray>
#include <QList>

#include <chrono>

namespace krax::test {

// Answers that no client talking to a small feed should read to their end,
// served lazily so that no test ever holds them.
struct OversizedAnswer
{
    const char* what;
    LoopbackHttpServer::Response response;
    // The head states a length past any bound, so the client can end the
    // request before a byte of the body.
    bool statedLength;
};

inline LoopbackHttpServer::Response streamedAnswer(const QByteArray& head, qint64 size, bool chunked = false)
{
    LoopbackHttpServer::Response response;
    response.stream = LoopbackHttpServer::Stream{"HTTP/1.1 200 OK\r\n" + head + "\r\n", size, chunked};
    return response;
}

// 600 MB, however the body's end is told, and a length of 10^15 stated.
inline QList<OversizedAnswer> oversizedAnswers()
{
    constexpr qint64 k600MB = qint64(600) * 1000 * 1000;
    return {
        {"600 MB with its length stated",
         streamedAnswer("Content-Length: " + QByteArray::number(k600MB) + "\r\n", k600MB), true},
        {"600 MB ended by closing the connection", streamedAnswer("Connection: close\r\n", k600MB), false},
        {"600 MB chunked", streamedAnswer("Transfer-Encoding: chunked\r\n", k600MB, true), false},
        {"a length of 10^15 stated", streamedAnswer("Content-Length: 1000000000000000\r\n", k600MB), true},
    };
}

// A body of a stated 1000 bytes that comes one byte every `interval`: every
// byte renews the transfer time-out, so only a deadline for the whole request
// ends it.
inline LoopbackHttpServer::Response drippingAnswer(std::chrono::milliseconds interval)
{
    LoopbackHttpServer::Response response = streamedAnswer("Content-Length: 1000\r\n", 1000);
    response.stream->drip = interval;
    return response;
}

} // namespace krax::test
