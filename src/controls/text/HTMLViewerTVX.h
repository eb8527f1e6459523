#pragma once

#include "controls/text/ExternalLinks.h"
#include "foundation/values/Text.h"
#include "platform/FolderItem.h"

#include <QList>
#include <QTextBrowser>

namespace krax::controls {

// The HTML view: shows an HTML text that the program has built, through a
// temporary file of its own for each page, and deletes those files, newest
// first, when it is destroyed.
//
// The view runs no script and fetches nothing from the network: it loads
// only local resources, and a link the user clicks leaves the program only
// when it is a web or mail address (opened by the desktop); a link to a
// place in the same page scrolls there, and every other link does nothing.
class HTMLViewerTVX : public QTextBrowser
{
    Q_OBJECT

public:
    explicit HTMLViewerTVX(QWidget* parent = nullptr);
    ~HTMLViewerTVX() override;

    // Whether the view can show pages at all.
    bool IsAvailable() const { return true; }

    // Writes the text (its bytes in its own encoding, behind a byte-order
    // mark for UTF-16 and UTF-32) to a new temporary file that only the user
    // can read, shows that file and records it for deletion. Failures are
    // reported to the user and leave the page shown before in place.
    void LoadTemporaryPageTVX(const foundation::Text& html);
    void LoadTemporaryPageTVX(const QString& html);

    // Shows an HTML file directly.
    void LoadPage(const platform::FolderItem& file);

    // The temporary page files recorded so far, oldest first.
    QList<platform::FolderItem> TemporaryPages() const { return m_temporaryPages; }

    // Replaces the desktop's handler for links (tests); empty restores it.
    void SetLinkOpener(ExternalLinks::Opener opener) { m_linkOpener = std::move(opener); }

    // Local resources only: a resource with a network address, or a file on
    // another host, is not loaded.
    QVariant loadResource(int type, const QUrl& name) override;

private:
    void FollowLink(const QUrl& link);

    QList<platform::FolderItem> m_temporaryPages;
    ExternalLinks::Opener m_linkOpener;
};

} // namespace krax::controls
