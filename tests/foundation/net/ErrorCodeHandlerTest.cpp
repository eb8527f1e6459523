/*
 * Pins how socket failures are worded and numbered: the opening of the message for each known
 * code, the codes with an empty or a generic message, and the mapping from Qt's network errors to
 * these codes. The tests call two free functions, GetSocketErrorMsg and socketErrorCode, and share
 * no state, so they hold in whatever order they run.
 */
#include "foundation/net/ErrorCodeHandler.h"

#include "NetTestSupport.h"

#include <gtest/gtest.h>

namespace krax::test {
namespace {

namespace ErrorCodeHandler = foundation::ErrorCodeHandler;

TEST(ErrorCodeHandlerTest, EachCodeHasItsHeadlineAndExplanation)
{
    const struct
    {
        qint32 code;
        QString headline;
        QString explanationStart;
    } rows[] = {
        {100, "OpenDriverError (Code 100)", "There was an error opening and initializing the socket driver."},
        {103, "NameResolutionError (Code 103)", "Unable to resolve the address that was specified."},
        {105, "AddressInUseError (Code 105)", "Cannot use the socket to connect on the port specified,"},
        {106, "InvalidStateError (Code 106)", "The socket is not in the proper state"},
        {107, "InvalidPortError (Code 107)", "The port specified for the socket to be used is invalid."},
        {108, "OutOfMemoryError (Code 108)", "The application no longer has sufficient memory"},
        {998, "AnswerTooLargeError (Code 998)", "The answer that the server sent was larger than"},
        {1299, "UnknownContentError (Code 1299)", "The content of the answer that the server sent could not"},
    };
    for (const auto& row : rows) {
        const QString message = ErrorCodeHandler::GetSocketErrorMsg(row.code);
        // A blank line parts headline and explanation. Only the start is compared, so the wording
        // after the stored words may change without failing a row.
        EXPECT_TRUE(message.startsWith(row.headline + "\n\n" + row.explanationStart))
            << message.toStdString();
    }
    // Out of memory gives its advice as a third paragraph.
    EXPECT_EQ(ErrorCodeHandler::GetSocketErrorMsg(108).split("\n\n").size(), 3);
    EXPECT_TRUE(ErrorCodeHandler::GetSocketErrorMsg(108).endsWith(
        "\n\nPlease quit other applications to free up system memory and then try again."));
}

TEST(ErrorCodeHandlerTest, SomeCodesNeedNoMessageAndTheRestAreUnknown)
{
    for (const qint32 code : {101, 102, 104})
        EXPECT_EQ(ErrorCodeHandler::GetSocketErrorMsg(code), "") << code;

    // 99 and 109 lie just outside the known run from 100 to 108, and -1 shows that the sign is
    // kept: "Code: -1".
    for (const qint32 code : {0, -1, 99, 109, 1001})
        EXPECT_EQ(ErrorCodeHandler::GetSocketErrorMsg(code),
                  "Unknown Socket Error\n\nCode: " + QString::number(code));
}

TEST(ErrorCodeHandlerTest, NetworkFailuresMapToTheSocketCodes)
{
    const struct
    {
        QNetworkReply::NetworkError error;
        qint32 code;
    } rows[] = {
        {QNetworkReply::NoError, 0},
        {QNetworkReply::HostNotFoundError, 103},
        {QNetworkReply::ProxyNotFoundError, 103},
        {QNetworkReply::RemoteHostClosedError, 102},
        {QNetworkReply::ProxyConnectionClosedError, 102},
        {QNetworkReply::ConnectionRefusedError, 1001},
        {QNetworkReply::TimeoutError, 1004},
        {QNetworkReply::OperationCanceledError, 1004}, // what Qt's transfer time-out reports
        {QNetworkReply::SslHandshakeFailedError, 1006},
        // Qt's proxy errors are numbered like the classic codes; they must not read as them.
        {QNetworkReply::ProxyConnectionRefusedError, 1101},
        {QNetworkReply::ProxyTimeoutError, 1104},
        {QNetworkReply::ProxyAuthenticationRequiredError, 1105},
    };
    // Errors without a classic code become Qt's number plus 1000: ConnectionRefusedError is 1 and
    // gives 1001, ProxyConnectionRefusedError is 101 and gives 1101, not 101, whose message is
    // empty. OperationCanceledError is the exception: it is 5 in Qt, yet shares 1004 with
    // TimeoutError.
    for (const auto& row : rows)
        EXPECT_EQ(ErrorCodeHandler::socketErrorCode(row.error), row.code) << int(row.error);
}

} // namespace
} // namespace krax::test
