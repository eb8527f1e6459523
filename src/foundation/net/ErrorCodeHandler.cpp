/*
 * Turns a Qt network error into the numeric code that the socket reports, and turns such a code
 * into text for the user. The two functions share no changing state and can be called in any
 * order; what links them is the numbering in the header, so a code changed there must still reach
 * the right message here. The second also accepts codes that the first never produces, such as 105
 * or 998.
 */
#include "foundation/net/ErrorCodeHandler.h"

namespace krax::foundation::ErrorCodeHandler {

namespace {

const QString kBlankLine = QStringLiteral("\n\n");

QString message(const QString& headline, const QString& explanation)
{
    return headline + kBlankLine + explanation;
}

} // namespace

// Errors with a classic counterpart are picked out by name, and the rest are shifted by
// OtherErrorBase, so distinct Qt errors in the default branch keep distinct codes.
qint32 socketErrorCode(QNetworkReply::NetworkError error)
{
    switch (error) {
    // Without its own case, success would fall to the default and come out as 1000 instead of 0.
    case QNetworkReply::NoError:
        return NoError;
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::ProxyNotFoundError:
        return NameResolutionError;
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::ProxyConnectionClosedError:
        return LostConnection;
    // The socket's own aborts are never reported, so a cancelled request is
    // one that Qt gave up after the transfer time-out.
    case QNetworkReply::OperationCanceledError:
        // The same value, 1004, that Qt's own TimeoutError (4) gets through the default branch, so
        // callers test one code for both.
        return TimedOut;
    default:
        // For example, ProxyConnectionRefusedError is 101 in Qt and becomes 1101, so it cannot be
        // taken for the classic code 101, which has no message.
        return OtherErrorBase + qint32(error);
    }
}

QString GetSocketErrorMsg(qint32 code)
{
    switch (code) {
    case 100:
        return message(
            QStringLiteral("OpenDriverError (Code 100)"),
            QStringLiteral("There was an error opening and initializing the socket driver. Either Open "
                           "Transport (on the Macintosh), or WinSock (on Windows) is not installed, or "
                           "the version is too early."));
    case 101:
    case 102:
    case 104:
        // An empty string means there is nothing to show, so callers should test for it.
        // LostConnection (102) ends here.
        return {};
    case 103:
        return message(
            QStringLiteral("NameResolutionError (Code 103)"),
            QStringLiteral("Unable to resolve the address that was specified. A prime example of this "
                           "would be a mistyped IP address, or a domain name of an unknown or "
                           "unreachable host. This could be casued by a lack of an Internet connection "
                           "if trying to connect to a web site."));
    case 105:
        return message(
            QStringLiteral("AddressInUseError (Code 105)"),
            QStringLiteral("Cannot use the socket to connect on the port specified, because that port "
                           "is already in use by another application."));
    case 106:
        return message(
            QStringLiteral("InvalidStateError (Code 106)"),
            QStringLiteral("The socket is not in the proper state to perform the requested option."));
    case 107:
        return message(
            QStringLiteral("InvalidPortError (Code 107)"),
            QStringLiteral(
                "The port specified for the socket to be used is invalid. This could mean that the port "
                "number is less than 0, or greater than 65,535. It could also mean that you do not have "
                "enough privileges to bind to that port. This happens under Mac OS X and Linux if you "
                "are not running as root and try to bind to a port below 1024. You can only bind to "
                "ports less than 1024 if you have root privileges. A normal 'Admin' user does not have "
                "root privileges."));
    case 108:
        return message(
            QStringLiteral("OutOfMemoryError (Code 108)"),
            QStringLiteral("The application no longer has sufficient memory to use the socket "
                           "requested.") +
                kBlankLine +
                QStringLiteral("Please quit other applications to free up system memory and then try "
                               "again."));
    case AnswerTooLargeError:
        return message(QStringLiteral("AnswerTooLargeError (Code 998)"),
                       QStringLiteral("The answer that the server sent was larger than this request "
                                      "accepts, so it was not read to its end."));
    // The value is 1000 + 299. The number in the headline is plain text and does not follow the
    // enumerator if that changes.
    case UnknownContentError:
        return message(QStringLiteral("UnknownContentError (Code 1299)"),
                       QStringLiteral("The content of the answer that the server sent could not be "
                                      "used, so it was not read to its end. A compressed answer that "
                                      "would unpack to far more than its size is refused."));
    // Codes without a case of their own end here with their number shown, among them
    // DownloadFileError as 999 and TimedOut as 1004.
    default:
        return message(QStringLiteral("Unknown Socket Error"),
                       QStringLiteral("Code: ") + QString::number(code));
    }
}

} // namespace krax::foundation::ErrorCodeHandler
