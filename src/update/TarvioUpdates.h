#pragma once

#include "foundation/net/HTTPSocketTVX.h"

#include <QString>

namespace krax::update {

// The program's own update checker: the answer of the version feed on the
// maker's server, read and reported. The update check service starts each
// request (with showAllNotices set for it); this object drives the progress
// bar of every open Preferences window while the answer arrives, then stores
// the outcome as "SoftwareUpdateLastMsg" (and, after an answer, the time as
// "SoftwareUpdateLastCheck"), puts those panels back to rest, and offers a
// newer version in an update-available window. A check that fails stores and
// shows "Error: " with the headline of the error; the user who asked for the
// check is also told in a message box. Requests are bounded as every request
// to the maker's server (MakerServer::LimitRequests).
//
// The answer is an XML document whose root holds a "dorirorovurerar" element
// with "version", "macpath" and "releasenotes". Whatever body an answer
// carries is read so, error pages included; the HTTP status is not looked at.
class TarvioUpdates : public foundation::HTTPSocketTVX
{
    Q_OBJECT

public:
    explicit TarvioUpdates(QObject* parent = nullptr);

    // True while the running check was started by the user: every outcome
    // but a newer version is then also shown in a message box, and a newer
    // version is offered even when the user asked to skip it.
    bool showAllNotices = false;

    // Reads the answer, acts on it (message box, update-available window)
    // and answers the outcome message.
    QString ParsePage(const foundation::Text& page);

    // The release notes made a whole HTML page, in the style below.
    static QString ReleaseNotesPage(const QString& releaseNotes);
    // The style sheet of the release notes.
    static QString ReleaseNotesStyle();
    // The style their view is given, as it shows the page rebuilt without a
    // style of its own: the same, but in the program's own font family. The
    // page's family is not installed here and is drawn in the same face; yet
    // a family other than the program's makes the text engine look through
    // every font twice for each script that no font has, once for each
    // family, which doubles what such a page costs the view.
    static QString ReleaseNotesViewStyle();

private:
    void Event_Connected();
    void Event_Error(qint32 code);
    void Event_PageReceived(const foundation::Text& content);
    void Event_ReceiveProgress(qint32 bytesReceived, qint32 totalBytes);
    void OfferUpdate(const QString& version, const QString& downloadURL, const QString& releaseNotes);

    qint64 iTotalBytesReceived = 0;
};

} // namespace krax::update
