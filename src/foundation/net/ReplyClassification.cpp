#include "foundation/net/ReplyClassification.h"

#include "foundation/net/ErrorCodeHandler.h"

namespace krax::foundation {

namespace {

// What an error that Qt reports with an answer says about the answer.
enum class ErrorKind
{
    None,
    // Qt's reading of the status itself (404 is ContentNotFoundError, 402
    // UnknownContentError...): the answer is still a page. Qt's documentation
    // groups these by kind, so the ranges hold whatever status Qt maps.
    OfTheStatus,
    // Qt did not follow a redirect: too many, from https to http, or to an
    // address that is not fetched.
    RefusedRedirect,
    // The transfer broke off or went quiet before the body's end.
    TransferBroke,
    Other,
};

bool inRange(QNetworkReply::NetworkError error, QNetworkReply::NetworkError first,
             QNetworkReply::NetworkError last)
{
    return error >= first && error <= last;
}

ErrorKind kindOf(QNetworkReply::NetworkError error, qint32 status)
{
    using E = QNetworkReply::NetworkError;
    if (error == E::NoError)
        return ErrorKind::None;
    const bool redirect = status >= 300 && status < 400;
    if (redirect && (error == E::TooManyRedirectsError || error == E::InsecureRedirectError ||
                     error == E::ProtocolUnknownError))
        return ErrorKind::RefusedRedirect;
    // A request sent again after a broken connection is a failure of the
    // transfer, though Qt files it with the content errors.
    if (error == E::ContentReSendError)
        return ErrorKind::TransferBroke;
    if (inRange(error, E::ContentAccessDenied, E::UnknownContentError) ||
        inRange(error, E::InternalServerError, E::UnknownServerError) ||
        error == E::ProtocolInvalidOperationError || error == E::ProxyAuthenticationRequiredError)
        return ErrorKind::OfTheStatus;
    if (error < E::ProxyConnectionRefusedError || error == E::ProxyConnectionClosedError ||
        error == E::ProxyTimeoutError || error == E::ProtocolFailure)
        return ErrorKind::TransferBroke;
    return ErrorKind::Other;
}

// A body cut short by a transfer that went quiet keeps the time-out's code.
qint32 cutShortCode(QNetworkReply::NetworkError error)
{
    const qint32 code = ErrorCodeHandler::socketErrorCode(error);
    return code == ErrorCodeHandler::TimedOut ? code : qint32(ErrorCodeHandler::LostConnection);
}

} // namespace

std::optional<qint32> errorCodeOfReply(const EndedReply& reply)
{
    if (!reply.status) {
        // A reply that ended without an answer and without a reason still
        // got nothing from the server.
        return reply.error == QNetworkReply::NoError ? qint32(ErrorCodeHandler::LostConnection)
                                                     : ErrorCodeHandler::socketErrorCode(reply.error);
    }
    if (reply.body == BodyArrival::Unusable)
        return ErrorCodeHandler::UnknownContentError;
    switch (kindOf(reply.error, *reply.status)) {
    case ErrorKind::RefusedRedirect:
        return std::nullopt;
    case ErrorKind::None:
    case ErrorKind::OfTheStatus:
        if (reply.body == BodyArrival::CutShort)
            return ErrorCodeHandler::LostConnection;
        return std::nullopt;
    case ErrorKind::TransferBroke:
        return cutShortCode(reply.error);
    case ErrorKind::Other:
        break;
    }
    return ErrorCodeHandler::socketErrorCode(reply.error);
}

} // namespace krax::foundation
