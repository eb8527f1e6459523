#include "foundation/net/HTTPSocketTVX.h"

#include "foundation/net/DownloadFile.h"
#include "foundation/net/ErrorCodeHandler.h"
#include "foundation/net/HTTPSocketTVXTesting.h"
#include "foundation/preferences/CorePreferences.h"
#include "platform/SystemLog.h"
#include "platform/UrlOpener.h"

#include <QAuthenticator>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

namespace krax::foundation {

namespace {

qint32 clampedToInt32(qint64 value)
{
    return qint32(std::clamp<qint64>(value, 0, std::numeric_limits<qint32>::max()));
}

// Whether a failure that came after the answer's status means that the body
// did not arrive whole: the connection broke, went quiet past a time-out, or
// carried something that is no HTTP body.
bool cutsTheBodyShort(QNetworkReply::NetworkError error)
{
    switch (error) {
    case QNetworkReply::NoError:
        return false;
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyTimeoutError:
    case QNetworkReply::ProtocolFailure:
        return true;
    default:
        return error < QNetworkReply::ProxyConnectionRefusedError;
    }
}

// The error that Qt reports with every answer of this status, as Qt's own
// table has it: none below 400.
QNetworkReply::NetworkError errorOfStatus(qint32 status)
{
    switch (status) {
    case 400:
    case 418:
        return QNetworkReply::ProtocolInvalidOperationError;
    case 401:
        return QNetworkReply::AuthenticationRequiredError;
    case 403:
        return QNetworkReply::ContentAccessDenied;
    case 404:
        return QNetworkReply::ContentNotFoundError;
    case 405:
        return QNetworkReply::ContentOperationNotPermittedError;
    case 407:
        return QNetworkReply::ProxyAuthenticationRequiredError;
    case 409:
        return QNetworkReply::ContentConflictError;
    case 410:
        return QNetworkReply::ContentGoneError;
    case 500:
        return QNetworkReply::InternalServerError;
    case 501:
        return QNetworkReply::OperationNotImplementedError;
    case 503:
        return QNetworkReply::ServiceUnavailableError;
    default:
        if (status > 500)
            return QNetworkReply::UnknownServerError;
        if (status >= 400)
            return QNetworkReply::UnknownContentError;
        return QNetworkReply::NoError;
    }
}

// Whether the error that Qt reports with a redirect is its refusal to follow
// it: too many, from https to http, or to an address that is not fetched.
bool isRefusedRedirect(const QNetworkReply* reply, qint32 status)
{
    const QNetworkReply::NetworkError error = reply->error();
    return status >= 300 && status < 400 &&
           (error == QNetworkReply::TooManyRedirectsError || error == QNetworkReply::InsecureRedirectError ||
            error == QNetworkReply::ProtocolUnknownError);
}

// Whether the error that Qt reports with an answer belongs to the answer
// itself, so that the answer is still a page: the error that Qt derives from
// its status, or a refused redirect. Any other error is a failure of the
// transfer or of the content, such as a compressed body that Qt refuses to
// inflate (its check against archive bombs), which Qt reports with the status
// of the answer still in place.
bool belongsToTheAnswer(const QNetworkReply* reply, qint32 status)
{
    const QNetworkReply::NetworkError error = reply->error();
    if (error == QNetworkReply::NoError || isRefusedRedirect(reply, status))
        return true;
    if (error != errorOfStatus(status))
        return false;
    // A 4xx status without an error of its own shares its code with refused
    // content; only the text tells them apart. Qt's text for an error of the
    // status is never translated.
    return error != QNetworkReply::UnknownContentError ||
           reply->errorString().startsWith(QLatin1String("Error transferring "));
}

// The length of the body that the answer's Content-Length states, if it
// states one. Answers without a body (1xx, 204, 304) may state the length of a
// body they do not carry.
std::optional<qint64> statedBodyLength(const QNetworkReply* reply, qint32 status)
{
    if (status < 200 || status == 204 || status == 304)
        return std::nullopt;
    const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
    if (!length.isValid())
        return std::nullopt;
    return length.toLongLong();
}

// Whether the body that arrived is not of the length the answer's
// Content-Length states. Qt takes a connection that closes in the middle of a
// body for its end, so the count is checked here. A body that Qt
// decompresses has its Content-Length removed and is not counted. Neither is
// a chunked body: Qt does not tell whether its last chunk came, so a chunked
// body cut off by the server is caught only where Qt reports the broken
// connection itself.
bool differsFromStatedLength(const QNetworkReply* reply, qint32 status, qint64 received)
{
    const std::optional<qint64> length = statedBodyLength(reply, status);
    return length && received != *length;
}

// The proxy ports said to be no port in this run, by their text, which also
// holds a stored "nan" apart. Sockets live on the GUI thread only.
std::set<QString>& reportedProxyPorts()
{
    static std::set<QString> reported;
    return reported;
}

// The code of the Error event for a body cut short: the time-out's own code
// for a transfer that went quiet, a lost connection for any other.
qint32 cutShortCode(QNetworkReply::NetworkError error)
{
    const qint32 code = ErrorCodeHandler::socketErrorCode(error);
    return code == ErrorCodeHandler::TimedOut ? code : ErrorCodeHandler::LostConnection;
}

// The code of the Error event for an answer with an HTTP status that is no
// page, or none when it is one.
std::optional<qint32> failureOfAnswer(const QNetworkReply* reply, qint32 status, qint64 received)
{
    const QNetworkReply::NetworkError error = reply->error();
    if (!belongsToTheAnswer(reply, status))
        return cutsTheBodyShort(error) ? cutShortCode(error) : ErrorCodeHandler::socketErrorCode(error);
    // Qt keeps the body of a redirect to itself, that of one it refuses too.
    if (!isRefusedRedirect(reply, status) && differsFromStatedLength(reply, status, received))
        return ErrorCodeHandler::LostConnection;
    return std::nullopt;
}

} // namespace

struct HTTPSocketTVX::Request
{
    QPointer<QNetworkReply> reply;
    QString url;
    std::unique_ptr<DownloadFile> download; // where the body goes, for a request into a file
    QByteArray body;
    qint64 received = 0;         // bytes of the body so far
    bool uploadReported = false; // the whole request body has been reported sent
    bool connectedRaised = false;
    bool headersRaised = false;
};

HTTPSocketTVX::HTTPSocketTVX(QObject* parent)
    : QObject(parent)
    , m_manager(std::make_unique<QNetworkAccessManager>())
    , m_deadline(std::make_unique<QTimer>())
{
    m_deadline->setSingleShot(true);
    connect(m_deadline.get(), &QTimer::timeout, this, [this] {
        if (m_request)
            cutOff(ErrorCodeHandler::TimedOut);
    });
    // Stated rather than left to the default: a redirect may never lead from
    // https to http. Certificates are verified as Qt does by default.
    m_manager->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
    m_manager->setProxy(QNetworkProxy::NoProxy);
    m_manager->setTransferTimeout(kDefaultTransferTimeoutMilliseconds);
    connect(m_manager.get(), &QNetworkAccessManager::authenticationRequired, this,
            &HTTPSocketTVX::onAuthenticationRequired);
}

HTTPSocketTVX::~HTTPSocketTVX()
{
    if (!m_willBeDestroyed)
        CloseTVX();
    // A synchronous form under way further up the stack returns at once.
    wakeWaits();
}

void HTTPSocketTVX::SetFormData(const FormFields& fields)
{
    QByteArray encoded;
    for (const auto& [name, value] : fields) {
        if (!encoded.isEmpty())
            encoded += '&';
        // QUrlQuery would leave "+" as it is, which servers read as a blank.
        encoded += QUrl::toPercentEncoding(name) + '=' + QUrl::toPercentEncoding(value);
    }
    SetPostContent(encoded, QStringLiteral("application/x-www-form-urlencoded"));
}

void HTTPSocketTVX::SetPostContent(const QByteArray& content, const QString& contentType)
{
    m_postContent = content;
    m_postContentType = contentType.toUtf8();
}

void HTTPSocketTVX::SetRequestHeader(const QByteArray& name, const QByteArray& value)
{
    m_requestHeaders.removeIf(
        [&name](const auto& header) { return header.first.compare(name, Qt::CaseInsensitive) == 0; });
    if (!value.isEmpty())
        m_requestHeaders.append({name, value});
}

void HTTPSocketTVX::SetTransferTimeout(int milliseconds)
{
    m_manager->setTransferTimeout(qMax(0, milliseconds));
}

void HTTPSocketTVX::SetRequestDeadline(int milliseconds)
{
    m_requestDeadline = qMax(0, milliseconds);
}

void HTTPSocketTVX::SetMaximumBodySize(qint64 bytes)
{
    m_maximumBodySize = qMax<qint64>(0, bytes);
}

void HTTPSocketTVX::Get(const QString& url)
{
    SetProxyTVX();
    startRequest("GET", url, false);
}

void HTTPSocketTVX::Post(const QString& url)
{
    SetProxyTVX();
    startRequest("POST", url, true);
}

void HTTPSocketTVX::Get(const QString& url, const platform::FolderItem& file)
{
    SetProxyTVX();
    startRequest("GET", url, false, file);
}

void HTTPSocketTVX::Post(const QString& url, const platform::FolderItem& file)
{
    SetProxyTVX();
    startRequest("POST", url, true, file);
}

Text HTTPSocketTVX::Get(const QString& url, qint32 timeoutSeconds)
{
    Get(url);
    const std::optional<Outcome> outcome = waitForRequest(timeoutSeconds);
    return outcome && outcome->answered ? Text(outcome->content) : Text();
}

Text HTTPSocketTVX::Post(const QString& url, qint32 timeoutSeconds)
{
    Post(url);
    const std::optional<Outcome> outcome = waitForRequest(timeoutSeconds);
    return outcome && outcome->answered ? Text(outcome->content) : Text();
}

bool HTTPSocketTVX::Get(const QString& url, const platform::FolderItem& file, qint32 timeoutSeconds)
{
    Get(url, file);
    const std::optional<Outcome> outcome = waitForRequest(timeoutSeconds);
    return outcome && outcome->answered;
}

bool HTTPSocketTVX::Post(const QString& url, const platform::FolderItem& file, qint32 timeoutSeconds)
{
    Post(url, file);
    const std::optional<Outcome> outcome = waitForRequest(timeoutSeconds);
    return outcome && outcome->answered;
}

std::optional<HTTPSocketTVX::Outcome> HTTPSocketTVX::waitForRequest(qint32 timeoutSeconds)
{
    const quint64 generation = m_generation;
    const QPointer<HTTPSocketTVX> alive(this);
    const auto over = [&] {
        return !alive || m_outcome.generation == generation || m_generation != generation;
    };
    QEventLoop loop;
    QTimer deadline;
    bool timedOut = false;
    if (timeoutSeconds > 0) {
        deadline.setSingleShot(true);
        connect(&deadline, &QTimer::timeout, &loop, [&] {
            timedOut = true;
            loop.quit();
        });
        // A time-out beyond what the timer counts (about 24 days) is as good as none.
        if (qint64(timeoutSeconds) * 1000 <= std::numeric_limits<int>::max())
            deadline.start(timeoutSeconds * 1000);
    }
    m_waits.append(&loop);
    while (!over() && !timedOut)
        loop.exec();
    // A handler may have deleted the socket while the loop ran.
    if (!alive)
        return std::nullopt;
    m_waits.removeOne(&loop);
    if (m_outcome.generation == generation)
        return m_outcome;
    if (timedOut && m_generation == generation) {
        abandonRequest();
        m_lastErrorCode = ErrorCodeHandler::TimedOut;
    }
    // Timed out, or replaced by a request that a handler started.
    return std::nullopt;
}

void HTTPSocketTVX::requestEnded(bool answered, const QByteArray& content)
{
    m_outcome = Outcome{m_generation, answered, content};
    wakeWaits();
}

void HTTPSocketTVX::wakeWaits()
{
    for (QEventLoop* loop : std::as_const(m_waits))
        loop->quit();
}

void HTTPSocketTVX::SetProxyTVX()
{
    // Whatever an earlier request used is replaced: a proxy that has been
    // switched off, emptied or given an unusable port is no longer used.
    m_proxyAddress.clear();
    m_proxyPort = 0;
    if (!CorePreferences::GetPrefsBoolValue(QStringLiteral("ProxyEnabled")))
        return;
    const QString address = CorePreferences::GetPrefsStrValue(QStringLiteral("ProxyAddress"));
    // The port field holds whatever the user typed; a number outside the
    // range of ports would wrap to some other port in a 16-bit field.
    const double port = std::trunc(CorePreferences::GetPrefsNumberValue(QStringLiteral("ProxyPort")));
    if (address.isEmpty())
        return;
    if (!(port >= 1 && port <= 65535)) {
        // Said once for each such port in a run, not before every request.
        const QString shown = QString::number(port, 'f', 0);
        if (reportedProxyPorts().insert(shown).second)
            platform::SystemLog::write(
                QStringLiteral("Proxy port %1 is not a port from 1 to 65535; connecting without the proxy.")
                    .arg(shown));
        return;
    }
    m_proxyAddress = address;
    m_proxyPort = qint32(port);
}

void HTTPSocketTVX::CloseTVX()
{
    // Set first, so that nothing the disconnect and close cause is delivered.
    m_willBeDestroyed = true;
    if (IsConnected())
        Disconnect();
    Close();
}

bool HTTPSocketTVX::IsConnected() const
{
    return m_request && m_request->reply && m_request->reply->isRunning();
}

void HTTPSocketTVX::Disconnect()
{
    abandonRequest();
}

void HTTPSocketTVX::Close()
{
    abandonRequest();
    m_manager->clearConnectionCache();
}

bool HTTPSocketTVX::Event_AuthenticationRequired(const Headers& headers, QString& name, QString& password)
{
    bool answer = false;
    emit AuthenticationRequired(headers, name, password, answer);
    return answer;
}

bool HTTPSocketTVX::Event_SendProgress(qint32 bytesSent, qint32 bytesLeft)
{
    bool answer = false;
    emit SendProgress(bytesSent, bytesLeft, answer);
    return answer;
}

void HTTPSocketTVX::startRequest(const QByteArray& verb, const QString& url, bool withContent,
                                 const std::optional<platform::FolderItem>& file)
{
    abandonRequest();
    m_httpStatus = 0;
    m_pageHeaders.clear();
    m_lastErrorCode = 0;

    // Only HTTP is spoken here: Qt would also read file: and data: addresses.
    const QUrl address(url);
    if (!platform::UrlOpener::isWebAddress(address)) {
        failLater(ErrorCodeHandler::socketErrorCode(QNetworkReply::ProtocolUnknownError));
        return;
    }

    m_manager->setProxy(m_proxyPort != 0
                            ? QNetworkProxy(QNetworkProxy::HttpProxy, m_proxyAddress, quint16(m_proxyPort))
                            : QNetworkProxy(QNetworkProxy::NoProxy));

    QNetworkRequest request(address);
    for (const auto& [name, value] : std::as_const(m_requestHeaders))
        request.setRawHeader(name, value);
    if (withContent && !m_postContentType.isEmpty())
        request.setHeader(QNetworkRequest::ContentTypeHeader, m_postContentType);

    QNetworkReply* reply = withContent ? m_manager->sendCustomRequest(request, verb, m_postContent)
                                       : m_manager->sendCustomRequest(request, verb);
    // Qt would otherwise buffer whatever arrives faster than it is read.
    if (m_maximumBodySize > 0)
        reply->setReadBufferSize(m_maximumBodySize);
    m_request = std::make_unique<Request>();
    m_request->reply = reply;
    m_request->url = url;
    if (file)
        m_request->download = std::make_unique<DownloadFile>(*file);
    if (m_requestDeadline > 0)
        m_deadline->start(m_requestDeadline);

    connect(reply, &QNetworkReply::requestSent, this, [this, reply] {
        if (isCurrent(reply))
            raiseConnected();
    });
    connect(reply, &QNetworkReply::redirected, this, [this, reply] {
        if (isCurrent(reply)) {
            m_request->headersRaised = false;
            m_request->body.clear();
            m_request->received = 0;
            if (m_request->download)
                m_request->download->restart();
        }
    });
    connect(reply, &QNetworkReply::metaDataChanged, this, [this, reply] { onMetaDataChanged(reply); });
    connect(reply, &QNetworkReply::readyRead, this, [this, reply] { onReadyRead(reply); });
    connect(reply, &QNetworkReply::uploadProgress, this,
            [this, reply](qint64 sent, qint64 total) { onUploadProgress(reply, sent, total); });
    connect(reply, &QNetworkReply::errorOccurred, this, [this, reply] { onErrorOccurred(reply); });
    connect(reply, &QNetworkReply::finished, this, [this, reply] { onFinished(reply); });
}

void HTTPSocketTVX::failLater(qint32 code)
{
    // Like any other failure it arrives after the call has returned.
    QTimer::singleShot(0, this, [this, code, generation = m_generation] {
        if (generation == m_generation)
            endInError(code);
    });
}

void HTTPSocketTVX::abandonRequest()
{
    ++m_generation;
    // A synchronous form waiting for the abandoned request gives up.
    wakeWaits();
    dropRequest();
}

std::unique_ptr<HTTPSocketTVX::Request> HTTPSocketTVX::takeRequest()
{
    m_deadline->stop();
    return std::move(m_request);
}

void HTTPSocketTVX::dropRequest()
{
    // A download's temporary file goes with it.
    const std::unique_ptr<Request> request = takeRequest();
    if (!request || !request->reply)
        return;
    QNetworkReply* reply = request->reply;
    // Cut off first, so that the abort reports nothing.
    disconnect(reply, nullptr, this, nullptr);
    reply->abort();
    reply->deleteLater();
}

void HTTPSocketTVX::cutOff(qint32 code)
{
    // The connection is closed at once: nothing more of the answer is read.
    dropRequest();
    endInError(code);
}

void HTTPSocketTVX::endInError(qint32 code)
{
    m_lastErrorCode = code;
    requestEnded(false, {});
    if (!m_willBeDestroyed)
        emit Error(code);
}

bool HTTPSocketTVX::isCurrent(const QNetworkReply* reply) const
{
    return m_request && m_request->reply == reply;
}

void HTTPSocketTVX::raiseConnected()
{
    if (m_request->connectedRaised)
        return;
    m_request->connectedRaised = true;
    if (!m_willBeDestroyed)
        emit Connected();
}

void HTTPSocketTVX::onMetaDataChanged(QNetworkReply* reply)
{
    if (!isCurrent(reply))
        return;
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid() || m_request->headersRaised)
        return;
    const QPointer<HTTPSocketTVX> alive(this);
    raiseConnected();
    // A handler of Connected may have started another request, closed the
    // socket or deleted it.
    if (!alive || !isCurrent(reply))
        return;
    m_request->headersRaised = true;
    m_httpStatus = status.toInt();
    m_pageHeaders = reply->rawHeaderPairs();
    if (!m_willBeDestroyed)
        emit HeadersReceived(m_pageHeaders, m_httpStatus);
    if (!alive || !isCurrent(reply))
        return;
    // An answer that says it is larger than the bound is not read at all.
    const std::optional<qint64> length = statedBodyLength(reply, m_httpStatus);
    if (m_maximumBodySize > 0 && length && *length > m_maximumBodySize)
        cutOff(ErrorCodeHandler::AnswerTooLargeError);
}

void HTTPSocketTVX::onReadyRead(QNetworkReply* reply)
{
    if (!isCurrent(reply))
        return;
    const QPointer<HTTPSocketTVX> alive(this);
    onMetaDataChanged(reply);
    if (!alive || !isCurrent(reply))
        return;
    // Under a bound, at most one byte more than it leaves room for is read:
    // that byte tells that the body is too large, and it is never kept.
    const qint64 room = m_maximumBodySize > 0 ? m_maximumBodySize - m_request->received : -1;
    const QByteArray data =
        room < 0 ? reply->readAll() : reply->read(std::min(room + 1, reply->bytesAvailable()));
    if (data.isEmpty())
        return;
    if (room >= 0 && data.size() > room) {
        cutOff(ErrorCodeHandler::AnswerTooLargeError);
        return;
    }
    m_request->received += data.size();
    if (m_request->download)
        m_request->download->append(data);
    else
        m_request->body += data;
    const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
    const qint32 total = length.isValid() ? clampedToInt32(length.toLongLong()) : 0;
    if (!m_willBeDestroyed)
        emit ReceiveProgress(clampedToInt32(data.size()), total, Text(data));
}

void HTTPSocketTVX::onUploadProgress(QNetworkReply* reply, qint64 sent, qint64 total)
{
    if (!isCurrent(reply) || m_willBeDestroyed || m_request->uploadReported)
        return;
    // Qt closes a finished upload with a report of 0 of 0 bytes, which would
    // undo the report that the whole body has gone.
    m_request->uploadReported = total > 0 && sent == total;
    Event_SendProgress(clampedToInt32(sent), clampedToInt32(total - sent));
}

void HTTPSocketTVX::onErrorOccurred(QNetworkReply* reply)
{
    if (!isCurrent(reply))
        return;
    // Content that Qt refuses ends the request at once: Qt keeps such a reply
    // open, hands on what is left of the body as it came, and under a read
    // bound stops reading it, so that no end would come before a time-out.
    // Every other failure ends with the reply, which finishes right after.
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid() || belongsToTheAnswer(reply, status.toInt()) || cutsTheBodyShort(reply->error()))
        return;
    const QPointer<HTTPSocketTVX> alive(this);
    onMetaDataChanged(reply);
    if (!alive || !isCurrent(reply))
        return;
    cutOff(ErrorCodeHandler::socketErrorCode(reply->error()));
}

void HTTPSocketTVX::onFinished(QNetworkReply* reply)
{
    if (!isCurrent(reply))
        return;
    // Headers and data not yet delivered go out first, in their usual order.
    const QPointer<HTTPSocketTVX> alive(this);
    onReadyRead(reply);
    if (!alive || !isCurrent(reply))
        return;
    // The request is over before its outcome is raised, so that a handler
    // finds the socket idle and may start the next one.
    const std::unique_ptr<Request> request = takeRequest();
    reply->deleteLater();

    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (status.isValid()) {
        m_httpStatus = status.toInt();
        m_pageHeaders = reply->rawHeaderPairs();
        if (const std::optional<qint32> failure = failureOfAnswer(reply, m_httpStatus, request->received)) {
            // Part of a body, or a body that could not be taken, is no page:
            // it is dropped, and a download leaves the file as it was.
            m_lastErrorCode = *failure;
            request->download.reset();
        } else if (!request->download) {
            requestEnded(true, request->body);
            if (!m_willBeDestroyed)
                emit PageReceived(request->url, m_httpStatus, m_pageHeaders, Text(request->body));
            return;
        } else if (request->download->commit()) {
            const platform::FolderItem file = request->download->destination();
            requestEnded(true, {});
            if (!m_willBeDestroyed)
                emit DownloadComplete(request->url, m_httpStatus, m_pageHeaders, file);
            return;
        } else {
            m_lastErrorCode = ErrorCodeHandler::DownloadFileError;
        }
    } else {
        m_httpStatus = 0;
        m_pageHeaders.clear();
        m_lastErrorCode = ErrorCodeHandler::socketErrorCode(reply->error());
    }
    endInError(m_lastErrorCode);
}

void HTTPSocketTVX::onAuthenticationRequired(QNetworkReply* reply, QAuthenticator* authenticator)
{
    if (!isCurrent(reply) || m_willBeDestroyed)
        return;
    QString name;
    QString password;
    if (Event_AuthenticationRequired(reply->rawHeaderPairs(), name, password)) {
        authenticator->setUser(name);
        authenticator->setPassword(password);
    }
}

namespace HTTPSocket::testing {

void ForgetReportedProxyPorts()
{
    reportedProxyPorts().clear();
}

} // namespace HTTPSocket::testing

} // namespace krax::foundation
