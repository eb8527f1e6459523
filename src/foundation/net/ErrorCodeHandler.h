#pragma once

#include <QNetworkReply>
#include <QString>

// The error codes that HTTPSocketTVX reports through its Error event, and the
// user messages for them.
namespace krax::foundation::ErrorCodeHandler {

// Codes of the socket's Error event. Failures that match one of the classic
// socket errors take its code, a request cut off by a time-out TimedOut;
// every other network failure is reported as OtherErrorBase plus Qt's
// QNetworkReply::NetworkError value, which keeps it clear of the classic
// codes (Qt numbers its proxy errors 101 to 105).
enum SocketError : qint32
{
    NoError = 0,
    OpenDriverError = 100,
    LostConnection = 102, // the other side closed the connection
    NameResolutionError = 103,
    AddressInUseError = 105,
    InvalidStateError = 106,
    InvalidPortError = 107,
    OutOfMemoryError = 108,
    // The answer was larger than the request allows (a bound that its socket
    // sets); it was not read to its end.
    AnswerTooLargeError = 998,
    // The answer of a request into a file could not be written to the file.
    DownloadFileError = 999,
    OtherErrorBase = 1000,
    // A request that ran out of time (the transfer time-out, the socket's
    // deadline for a whole request, or the time-out of a synchronous form),
    // as Qt numbers its own time-outs.
    TimedOut = OtherErrorBase + QNetworkReply::TimeoutError,
    // An answer whose content could not be used: a coding that is not
    // understood, data that is not what its coding says, or a compressed
    // body that would inflate to far more than its size (an archive bomb).
    UnknownContentError = OtherErrorBase + QNetworkReply::UnknownContentError,
};

// The code of the Error event for a request that ended with this failure and
// no HTTP answer.
qint32 socketErrorCode(QNetworkReply::NetworkError error);

// The user message for a code: a headline, a blank line and an explanation;
// empty for the codes that need no message (101, 102, 104).
QString GetSocketErrorMsg(qint32 code);

} // namespace krax::foundation::ErrorCodeHandler
