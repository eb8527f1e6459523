/*
 * Feeds errorCodeOfReply combinations of HTTP status, Qt error and body arrival, and compares each
 * result with the expected error code, or with none where the reply is a page. No network is
 * involved: a row is plain data, so rare failures are as easy to state as common ones. The groups
 * of rows also fix which input wins when two disagree, for example an unusable body over a
 * connection closed early.
 */
#include "foundation/net/ReplyClassification.h"

#include "foundation/net/ErrorCodeHandler.h"

#include <gtest/gtest.h>

#include <optional>

namespace krax::test {
namespace {

using foundation::BodyArrival;
using foundation::errorCodeOfReply;
using E = QNetworkReply::NetworkError;
namespace Codes = foundation::ErrorCodeHandler;

// Precedence can be read from the rows. Unusable content wins over a closed connection, and a
// time-out wins over a body cut short: status 200 with OperationCanceledError and kCut gives
// TimedOut, not LostConnection. A refused redirect stays a page even with kCut, but only under a
// redirect status; TooManyRedirectsError with status 200 is a lost connection.
TEST(ReplyClassification, EachEndedReplyIsAPageOrTheErrorOfItsFailure)
{
    // A page is the absence of an error code, so the function's empty optional means success.
    constexpr std::optional<qint32> kPage = std::nullopt;
    constexpr BodyArrival kWhole = BodyArrival::Whole;
    constexpr BodyArrival kCut = BodyArrival::CutShort;
    constexpr BodyArrival kUnusable = BodyArrival::Unusable;
    const struct
    {
        const char* what;
        // Empty when no answer came at all, in which case even NoError is a failure: the last row
        // expects LostConnection.
        std::optional<qint32> status;
        E error;
        // Measured apart from Qt's error, since Qt can report NoError for a body that was cut. The
        // rows without a status pass kWhole, so their outcome comes from the error alone.
        BodyArrival body;
        // An error with no code of its own becomes OtherErrorBase plus Qt's number for it:
        // ConnectionRefusedError is 1, UnknownProxyError 199 and ProtocolUnknownError 301, which
        // gives the sums in the rows.
        std::optional<qint32> expected;
    } rows[] = {
        // Every status is a page when its body came whole, whatever Qt makes of the status.
        {"200", 200, E::NoError, kWhole, kPage},
        {"204", 204, E::NoError, kWhole, kPage},
        {"304", 304, E::NoError, kWhole, kPage},
        {"400", 400, E::ProtocolInvalidOperationError, kWhole, kPage},
        {"401", 401, E::AuthenticationRequiredError, kWhole, kPage},
        {"402", 402, E::UnknownContentError, kWhole, kPage},
        {"403", 403, E::ContentAccessDenied, kWhole, kPage},
        {"404", 404, E::ContentNotFoundError, kWhole, kPage},
        {"405", 405, E::ContentOperationNotPermittedError, kWhole, kPage},
        {"407", 407, E::ProxyAuthenticationRequiredError, kWhole, kPage},
        {"409", 409, E::ContentConflictError, kWhole, kPage},
        {"410", 410, E::ContentGoneError, kWhole, kPage},
        {"500", 500, E::InternalServerError, kWhole, kPage},
        {"501", 501, E::OperationNotImplementedError, kWhole, kPage},
        {"503", 503, E::ServiceUnavailableError, kWhole, kPage},
        {"599", 599, E::UnknownServerError, kWhole, kPage},
        // A body that did not arrive whole is no page, whether or not Qt noticed.
        {"200 cut, Qt silent", 200, E::NoError, kCut, Codes::LostConnection},
        {"404 cut, Qt silent", 404, E::ContentNotFoundError, kCut, Codes::LostConnection},
        {"402 cut, Qt silent", 402, E::UnknownContentError, kCut, Codes::LostConnection},
        {"500 cut, Qt silent", 500, E::InternalServerError, kCut, Codes::LostConnection},
        {"200 closed early", 200, E::RemoteHostClosedError, kWhole, Codes::LostConnection},
        {"200 closed early, counted short", 200, E::RemoteHostClosedError, kCut, Codes::LostConnection},
        {"through a proxy that closed", 200, E::ProxyConnectionClosedError, kWhole, Codes::LostConnection},
        {"a broken HTTP stream", 200, E::ProtocolFailure, kWhole, Codes::LostConnection},
        {"sent again, and that failed", 200, E::ContentReSendError, kWhole, Codes::LostConnection},
        // A transfer that went quiet keeps the time-out's code.
        {"200 quiet", 200, E::OperationCanceledError, kCut, Codes::TimedOut},
        {"200 Qt's time-out", 200, E::TimeoutError, kWhole, Codes::TimedOut},
        {"through a proxy that went quiet", 200, E::ProxyTimeoutError, kWhole, Codes::LostConnection},
        // Content that cannot be used, at any status.
        {"200 unusable", 200, E::NoError, kUnusable, Codes::UnknownContentError},
        {"404 unusable", 404, E::ContentNotFoundError, kUnusable, Codes::UnknownContentError},
        {"200 unusable and closed early", 200, E::RemoteHostClosedError, kUnusable,
         Codes::UnknownContentError},
        // A redirect that Qt does not follow is the page that asked for it.
        {"too many redirects", 302, E::TooManyRedirectsError, kWhole, kPage},
        {"https to http", 301, E::InsecureRedirectError, kWhole, kPage},
        {"to a local file", 302, E::ProtocolUnknownError, kWhole, kPage},
        {"to a local file, body kept by Qt", 307, E::ProtocolUnknownError, kCut, kPage},
        // The same errors outside a redirect are failures.
        {"too many redirects without one", 200, E::TooManyRedirectsError, kWhole, Codes::LostConnection},
        {"an unknown scheme with a status", 200, E::ProtocolUnknownError, kWhole,
         Codes::OtherErrorBase + 301},
        // An error that the answer does not explain keeps its own code.
        {"a proxy error with a status", 200, E::UnknownProxyError, kWhole, Codes::OtherErrorBase + 199},
        // No answer at all.
        {"refused", std::nullopt, E::ConnectionRefusedError, kWhole, Codes::OtherErrorBase + 1},
        {"closed before an answer", std::nullopt, E::RemoteHostClosedError, kWhole, Codes::LostConnection},
        {"no such host", std::nullopt, E::HostNotFoundError, kWhole, Codes::NameResolutionError},
        {"no such proxy", std::nullopt, E::ProxyNotFoundError, kWhole, Codes::NameResolutionError},
        {"silent until the time-out", std::nullopt, E::OperationCanceledError, kWhole, Codes::TimedOut},
        {"not an http address", std::nullopt, E::ProtocolUnknownError, kWhole, Codes::OtherErrorBase + 301},
        {"ended with neither answer nor error", std::nullopt, E::NoError, kWhole, Codes::LostConnection},
    };
    for (const auto& row : rows) {
        // The row's name goes into the failure message, because the compared codes alone would not
        // tell which row failed.
        EXPECT_EQ(errorCodeOfReply({row.status, row.error, row.body}), row.expected) << row.what;
    }
}

} // namespace
} // namespace krax::test
