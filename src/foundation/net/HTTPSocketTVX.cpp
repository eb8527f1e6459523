#include "foundation/net/HTTPSocketTVX.h"

#include "foundation/net/ContentDecoder.h"
#include "foundation/net/DownloadFile.h"
#include "foundation/net/ErrorCodeHandler.h"
#include "foundation/net/HTTPSocketTVXTesting.h"
#include "foundation/net/ReplyClassification.h"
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

// How the body of a finished answer arrived. Qt takes a connection that
// closes in the middle of a body for its end, so the bytes are counted here
// against a stated length; a compressed body is whole only once its stream
// has ended. A chunked plain body is whole unless Qt reports the connection
// broken before its last chunk.
BodyArrival arrivalOf(const ContentDecoder& decoder, qint64 transferred, const QNetworkReply* reply,
                      qint32 status)
{
    if (decoder.failed())
        return BodyArrival::Unusable;
    const std::optional<qint64> length = statedBodyLength(reply, status);
    if ((length && transferred != *length) || !decoder.complete())
        return BodyArrival::CutShort;
    return BodyArrival::Whole;
}

// The proxy ports said to be no port in this run, by their text, which also
// holds a stored "nan" apart. Sockets live on the GUI thread only.
std::set<QString>& reportedProxyPorts()
{
    static std::set<QString> reported;
    return reported;
}

} // namespace

struct HTTPSocketTVX::Request
{
    QPointer<QNetworkReply> reply;
    QString url;
    std::unique_ptr<DownloadFile> download; // where the body goes, for a request into a file
    ContentDecoder decoder;                 // of the answer's Content-Encoding
    QByteArray body;
    qint64 transferred = 0;      // bytes of the body so far, as they came off the connection
    qint64 received = 0;         // bytes of the body so far, decoded
    qint32 progressTotal = 0;    // the body's stated size as progress reports it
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
    // Stated here, so that Qt hands the body on as it came: Qt inflates a
    // body only when it states the codings itself, and then ends a truncated
    // stream as if it were whole. A header the owner sets replaces this one.
    request.setRawHeader("Accept-Encoding", ContentDecoder::acceptedEncodings());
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
            m_request->decoder = ContentDecoder();
            m_request->progressTotal = 0;
            m_request->body.clear();
            m_request->transferred = 0;
            m_request->received = 0;
            if (m_request->download)
                m_request->download->restart();
        }
    });
    connect(reply, &QNetworkReply::metaDataChanged, this, [this, reply] { onMetaDataChanged(reply); });
    connect(reply, &QNetworkReply::readyRead, this, [this, reply] { onReadyRead(reply); });
    connect(reply, &QNetworkReply::uploadProgress, this,
            [this, reply](qint64 sent, qint64 total) { onUploadProgress(reply, sent, total); });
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
    m_request->decoder = ContentDecoder(reply->rawHeader("Content-Encoding"));
    // The stated length counts the compressed bytes, not the body's.
    const QVariant statedLength = reply->header(QNetworkRequest::ContentLengthHeader);
    m_request->progressTotal = statedLength.isValid() && m_request->decoder.isIdentity()
                                   ? clampedToInt32(statedLength.toLongLong())
                                   : 0;
    m_httpStatus = status.toInt();
    m_pageHeaders = reply->rawHeaderPairs();
    if (!m_willBeDestroyed)
        emit HeadersReceived(m_pageHeaders, m_httpStatus);
    if (!alive || !isCurrent(reply))
        return;
    // An answer that says it is larger than the bound is not read at all;
    // the bound holds for a compressed body both as it comes and inflated.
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
    // Qt closes a reply that it gave up, and then has nothing to read.
    if (reply->bytesAvailable() <= 0)
        return;
    // Under a bound, at most one byte more than it leaves room for is read,
    // and inflated: that byte tells that the body is too large, and it is
    // never kept.
    Request& request = *m_request;
    const qint64 bound = m_maximumBodySize;
    const qint64 transferRoom = bound > 0 ? bound - request.transferred : -1;
    const QByteArray data = transferRoom < 0
                                ? reply->readAll()
                                : reply->read(std::min(transferRoom + 1, reply->bytesAvailable()));
    if (data.isEmpty())
        return;
    if (transferRoom >= 0 && data.size() > transferRoom) {
        cutOff(ErrorCodeHandler::AnswerTooLargeError);
        return;
    }
    request.transferred += data.size();
    const qint64 room = bound > 0 ? bound - request.received : -1;
    const QByteArray body = request.decoder.decode(data, room < 0 ? -1 : room + 1);
    if (request.decoder.failed()) {
        cutOff(errorCodeOfReply({m_httpStatus, QNetworkReply::NoError, BodyArrival::Unusable}).value());
        return;
    }
    if (room >= 0 && body.size() > room) {
        cutOff(ErrorCodeHandler::AnswerTooLargeError);
        return;
    }
    if (body.isEmpty())
        return;
    request.received += body.size();
    if (request.download)
        request.download->append(body);
    else
        request.body += body;
    if (!m_willBeDestroyed)
        emit ReceiveProgress(clampedToInt32(body.size()), request.progressTotal, Text(body));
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
        if (const std::optional<qint32> failure =
                errorCodeOfReply({m_httpStatus, reply->error(),
                                  arrivalOf(request->decoder, request->transferred, reply, m_httpStatus)})) {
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
        m_lastErrorCode = errorCodeOfReply({std::nullopt, reply->error(), BodyArrival::Whole}).value();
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
