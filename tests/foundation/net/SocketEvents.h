#pragma once

#include "foundation/net/HTTPSocketTVX.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

namespace krax::test {

// Everything a socket raises, as its owner sees it: a log line per event in
// the order of arrival, and the outcome of the request.
class SocketEvents
{
public:
    struct Page
    {
        QString url;
        qint32 status = 0;
        foundation::HTTPSocketTVX::Headers headers;
        QByteArray content;

        QByteArray header(const QByteArray& name) const
        {
            for (const auto& [key, value] : headers) {
                if (key.compare(name, Qt::CaseInsensitive) == 0)
                    return value;
            }
            return {};
        }
    };

    explicit SocketEvents(foundation::HTTPSocketTVX& socket)
    {
        using foundation::HTTPSocketTVX;
        QObject::connect(&socket, &HTTPSocketTVX::Connected, &m_context, [this] { log << "Connected"; });
        QObject::connect(&socket, &HTTPSocketTVX::HeadersReceived, &m_context,
                         [this](const HTTPSocketTVX::Headers&, qint32 status) {
                             log << QStringLiteral("HeadersReceived %1").arg(status);
                         });
        QObject::connect(&socket, &HTTPSocketTVX::ReceiveProgress, &m_context,
                         [this](qint32 bytes, qint32 total, const foundation::Text& data) {
                             log << QStringLiteral("ReceiveProgress");
                             receivedBytes += bytes;
                             receivedData += data.bytes();
                             totalBytes = total;
                         });
        QObject::connect(&socket, &HTTPSocketTVX::PageReceived, &m_context,
                         [this](const QString& url, qint32 status, const HTTPSocketTVX::Headers& headers,
                                const foundation::Text& content) {
                             log << QStringLiteral("PageReceived %1").arg(status);
                             page = Page{url, status, headers, content.bytes()};
                         });
        QObject::connect(&socket, &HTTPSocketTVX::DownloadComplete, &m_context,
                         [this](const QString& url, qint32 status, const HTTPSocketTVX::Headers& headers,
                                const platform::FolderItem& file) {
                             log << QStringLiteral("DownloadComplete %1").arg(status);
                             page = Page{url, status, headers, {}};
                             downloadedTo = file.path();
                         });
        QObject::connect(&socket, &HTTPSocketTVX::Error, &m_context, [this](qint32 code) {
            log << QStringLiteral("Error %1").arg(code);
            error = code;
        });
    }

    bool ended() const { return page.has_value() || error.has_value(); }

    // Forgets what has been seen, for the next request.
    void clear()
    {
        log.clear();
        receivedBytes = 0;
        receivedData.clear();
        totalBytes = -1;
        page.reset();
        downloadedTo.clear();
        error.reset();
    }

    QStringList log;
    qint64 receivedBytes = 0;
    QByteArray receivedData;
    qint32 totalBytes = -1;
    // The page, or for a request into a file its status and headers.
    std::optional<Page> page;
    // The file that DownloadComplete named.
    QString downloadedTo;
    std::optional<qint32> error;

private:
    // Cuts the connections when the recorder goes, whatever the socket's lifetime.
    QObject m_context;
};

} // namespace krax::test
