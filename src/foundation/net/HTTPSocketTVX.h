#pragma once

#include "foundation/values/Text.h"
#include "platform/FolderItem.h"

#include <QByteArray>
#include <QList>
#include <QNetworkReply>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>
#include <utility>

class QAuthenticator;
class QEventLoop;
class QNetworkAccessManager;
class QTimer;

namespace krax::foundation {

// The base of every HTTP client object of the program, over one
// QNetworkAccessManager that runs one request at a time.
//
// Before each request the socket applies the proxy settings of the
// preferences store ("ProxyEnabled", "ProxyAddress", "ProxyPort"), read
// afresh, so a change takes effect at the next request, also on a socket that
// lives for the whole run.
//
// The outcome of a request arrives on the GUI event loop as signals, which a
// subclass connects to in its constructor and an owner connects to like any
// other: Connected once the request is on its way, HeadersReceived, any number
// of ReceiveProgress, then either PageReceived (DownloadComplete for a request
// into a file) or Error. Every answer that carries an HTTP status is a page,
// 404 and 500 as much as 200, unless its body did not arrive whole or its
// content could not be used. Error is for those, for requests that got no HTTP
// answer at all, and for requests that passed one of the bounds set on the
// socket (ErrorCodeHandler gives the codes and their messages).
//
// A body that comes compressed (gzip or deflate) is inflated by the socket,
// and everything the owner receives of it, progress, page and file, is the
// inflated body. It is whole only when its compressed stream reached its end;
// a coding not understood, data that is not what its coding says, and a body
// that would inflate to far more than its size are content that cannot be
// used.
//
// The two events that answer
// (AuthenticationRequired and SendProgress) carry a Boolean that a handler
// sets; a subclass may instead override their handlers
// (Event_AuthenticationRequired, Event_SendProgress). The answer is false
// unless a handler gives another.
//
// Once CloseTVX has run, no event reaches the subclass or the owner any more:
// an object being torn down receives no late page, error or progress report.
//
// Only HTTP is spoken: there is no raw connection to a host and port.
class HTTPSocketTVX : public QObject
{
    Q_OBJECT

public:
    // The headers of an answer, in the order the server sent them.
    using Headers = QList<QNetworkReply::RawHeaderPair>;
    // The fields of a form post, names and values, in the order they are sent.
    using FormFields = QList<std::pair<QString, QString>>;

    explicit HTTPSocketTVX(QObject* parent = nullptr);
    // Runs CloseTVX unless it has run already.
    ~HTTPSocketTVX() override;

    // What the next Post sends; each call replaces what was set before, and
    // the setting stays for later posts. Form fields go as
    // application/x-www-form-urlencoded, every byte but the unreserved ones
    // percent-encoded.
    void SetFormData(const FormFields& fields);
    void SetPostContent(const QByteArray& content, const QString& contentType);
    // A header sent with every later request; an empty value removes it. An
    // Accept-Encoding set here replaces the socket's own ("gzip, deflate");
    // bodies in any other coding still end in Error.
    void SetRequestHeader(const QByteArray& name, const QByteArray& value);
    // How long a request may go without a byte moving either way before it
    // ends in Error (ErrorCodeHandler::TimedOut): a server that takes a
    // request and never answers would otherwise hold it, and whoever waits for
    // it, for ever. kDefaultTransferTimeoutMilliseconds until changed; 0 for
    // no limit.
    static constexpr int kDefaultTransferTimeoutMilliseconds = 60000;
    void SetTransferTimeout(int milliseconds);
    // How long a whole request may take, from its start to the end of its
    // answer, before it ends in Error (ErrorCodeHandler::TimedOut). The
    // transfer time-out alone is renewed by every byte, so a server that
    // drips its answer could hold a request for as long as it liked. 0, the
    // default, for no limit; it applies to the requests started afterwards.
    void SetRequestDeadline(int milliseconds);
    // The most bytes of an answer's body that a request takes. An answer
    // that states a larger length ends in Error
    // (ErrorCodeHandler::AnswerTooLargeError) as soon as its headers are in,
    // one whose body grows past the bound the moment it does; no more than
    // the bound is held, Qt's own buffer included. A compressed body is held
    // to the bound both as it comes and inflated. 0, the default, for no
    // bound (a download into a file streams to disk and needs none); it
    // applies to the requests started afterwards.
    void SetMaximumBodySize(qint64 bytes);

    // Apply the proxy settings, then start the request and return at once.
    // A request still running on this socket is abandoned, without events.
    // Only http and https addresses are fetched; any other address, or one
    // that does not parse, ends in Error.
    void Get(const QString& url);
    // Posts the form data or post content set before.
    void Post(const QString& url);
    // The same requests with the answer's body written to `file`;
    // DownloadComplete takes the place of PageReceived. The body goes to a
    // temporary file beside `file`, which replaces it atomically only once
    // the whole body has arrived. A body that breaks off, or a file that
    // cannot be written (ErrorCodeHandler::DownloadFileError), ends in Error
    // and leaves the file as it was.
    void Get(const QString& url, const platform::FolderItem& file);
    void Post(const QString& url, const platform::FolderItem& file);

    // The synchronous forms: they start the request as above, then run the
    // event loop until it has ended, or for at most `timeoutSeconds` (no limit
    // when it is 0 or less), and answer its outcome; the request's events are
    // raised on the way as for the other forms. The page forms answer the
    // body of any answer that has an HTTP status, and empty text when there
    // is none or it broke off; the file forms answer whether a whole answer
    // came and was written to the file. A request that runs out of time is
    // abandoned without an event; LastErrorCode() then tells
    // ErrorCodeHandler::TimedOut.
    Text Get(const QString& url, qint32 timeoutSeconds);
    Text Post(const QString& url, qint32 timeoutSeconds);
    bool Get(const QString& url, const platform::FolderItem& file, qint32 timeoutSeconds);
    bool Post(const QString& url, const platform::FolderItem& file, qint32 timeoutSeconds);

    // Reads the proxy preferences into this socket's proxy address and port:
    // set when the proxy is on, has an address and a port from 1 to 65535
    // (the stored number without its fraction), and cleared otherwise.
    virtual void SetProxyTVX();
    // Stops every later event, then disconnects and closes the socket.
    // Requests made afterwards still go out, but deliver nothing.
    virtual void CloseTVX();

    // True while a request is under way.
    bool IsConnected() const;
    // Abandons the running request; it raises no event.
    void Disconnect();
    // Abandons the running request and drops the connections kept open.
    void Close();

    // The HTTP status and headers of the latest answer: 0 and none from the
    // start of a request until its headers arrive, and after a request that
    // got no answer.
    qint32 HTTPStatusCode() const { return m_httpStatus; }
    Headers PageHeaders() const { return m_pageHeaders; }
    // The code of the last Error, 0 after a request that got an answer.
    qint32 LastErrorCode() const { return m_lastErrorCode; }
    // The proxy of the latest request: its address, and its port (0 for none).
    QString HTTPProxyAddress() const { return m_proxyAddress; }
    qint32 HTTPProxyPort() const { return m_proxyPort; }

signals:
    // The request has been sent.
    void Connected();
    void HeadersReceived(const krax::foundation::HTTPSocketTVX::Headers& headers, qint32 httpStatus);
    // `bytesReceived` counts the bytes of this notification alone;
    // `totalBytes` is the answer's stated size, 0 when it states none or the
    // body comes compressed (its stated size counts the compressed bytes).
    void ReceiveProgress(qint32 bytesReceived, qint32 totalBytes, const krax::foundation::Text& newData);
    // The whole answer; `url` is the address as requested. The content is the
    // bytes as they arrived, inflated when they came compressed, without a
    // character encoding label. The headers are those the server sent.
    void PageReceived(const QString& url, qint32 httpStatus,
                      const krax::foundation::HTTPSocketTVX::Headers& headers,
                      const krax::foundation::Text& content);
    // The whole answer of a request into a file has been written to `file`.
    void DownloadComplete(const QString& url, qint32 httpStatus,
                          const krax::foundation::HTTPSocketTVX::Headers& headers,
                          const krax::platform::FolderItem& file);
    // The request got no HTTP answer, its body broke off before its end
    // (ErrorCodeHandler::LostConnection, or TimedOut when it went quiet), its
    // content could not be used (ErrorCodeHandler::UnknownContentError), or
    // it passed a bound.
    void Error(qint32 code);
    // A server asks for credentials. A handler that sets `answer` to true,
    // with the name and password filled in, has them sent; otherwise the
    // answer (a 401 page) arrives. Handlers must be called directly (the
    // default connection within the GUI thread) to answer. `headers` holds
    // what Qt has of the asking answer's headers at that moment, which may
    // be none.
    void AuthenticationRequired(const krax::foundation::HTTPSocketTVX::Headers& headers, QString& name,
                                QString& password, bool& answer);
    // Upload progress of a request with a body; the answer is not used.
    void SendProgress(qint32 bytesSent, qint32 bytesLeft, bool& answer);

protected:
    // The handlers of the two events that answer: each raises its signal and
    // answers what the signal's handlers set, false when none sets anything.
    // A subclass may override them to answer itself.
    virtual bool Event_AuthenticationRequired(const Headers& headers, QString& name, QString& password);
    virtual bool Event_SendProgress(qint32 bytesSent, qint32 bytesLeft);

private:
    struct Request;
    // How the latest request ended, for the synchronous forms.
    struct Outcome
    {
        quint64 generation = 0;
        bool answered = false; // an answer with an HTTP status arrived (and was written)
        QByteArray content;
    };

    void startRequest(const QByteArray& verb, const QString& url, bool withContent,
                      const std::optional<platform::FolderItem>& file = std::nullopt);
    std::optional<Outcome> waitForRequest(qint32 timeoutSeconds);
    void requestEnded(bool answered, const QByteArray& content);
    void wakeWaits();
    void failLater(qint32 code);
    void abandonRequest();
    std::unique_ptr<Request> takeRequest();
    void dropRequest();
    void cutOff(qint32 code);
    // Records the code, ends the request's synchronous waits and raises Error.
    void endInError(qint32 code);
    bool isCurrent(const QNetworkReply* reply) const;
    void raiseConnected();
    void onMetaDataChanged(QNetworkReply* reply);
    void onReadyRead(QNetworkReply* reply);
    void onUploadProgress(QNetworkReply* reply, qint64 sent, qint64 total);
    void onFinished(QNetworkReply* reply);
    void onAuthenticationRequired(QNetworkReply* reply, QAuthenticator* authenticator);

    std::unique_ptr<QNetworkAccessManager> m_manager;
    std::unique_ptr<Request> m_request;
    // Ends the running request once its deadline has passed.
    std::unique_ptr<QTimer> m_deadline;
    int m_requestDeadline = 0;
    qint64 m_maximumBodySize = 0;
    // Counts started requests, so that a deferred failure of an abandoned
    // request is recognised and dropped.
    quint64 m_generation = 0;
    Outcome m_outcome;
    // The loops of the synchronous forms under way, told when a request ends.
    QList<QEventLoop*> m_waits;
    bool m_willBeDestroyed = false;

    QByteArray m_postContent;
    QByteArray m_postContentType;
    QList<std::pair<QByteArray, QByteArray>> m_requestHeaders;

    QString m_proxyAddress;
    qint32 m_proxyPort = 0;

    qint32 m_httpStatus = 0;
    Headers m_pageHeaders;
    qint32 m_lastErrorCode = 0;
};

} // namespace krax::foundation
