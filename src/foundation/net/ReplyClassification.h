#pragma once

#include <QNetworkReply>
#include <QtGlobal>

#include <optional>

namespace krax::foundation {

// How an answer's body arrived, as the socket measured it: Qt alone cannot
// tell, since it takes a connection that closes where no length was stated
// for the body's end, and cannot see inside a compressed body.
enum class BodyArrival
{
    Whole,
    // Fewer bytes than the answer stated, or a compressed stream that never
    // reached its end.
    CutShort,
    // Content that cannot be used: a coding that is not understood, data that
    // is not what its coding says, or a compressed body that would inflate to
    // far more than its size.
    Unusable,
};

// What is known of a request once its reply has ended.
struct EndedReply
{
    // The HTTP status of the answer; none when no answer came.
    std::optional<qint32> status;
    // What Qt reported.
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    BodyArrival body = BodyArrival::Whole;
};

// Whether a reply is a page, and if not, the code of the socket's Error
// event for it (ErrorCodeHandler); none for a page.
//
// Every answer with an HTTP status is a page, 404 and 500 as much as 200, as
// long as its body arrived whole and usable: Qt reports an error of its own
// with each status from 400, and such errors are the answer's, not the
// transfer's. A redirect that Qt refuses to follow is a page too (Qt keeps
// its body to itself). A body cut short is a lost connection, or a time-out
// when the transfer went quiet; refused content is UnknownContentError.
std::optional<qint32> errorCodeOfReply(const EndedReply& reply);

} // namespace krax::foundation
