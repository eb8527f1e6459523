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
// The view runs no script and fetches nothing from the network: a page of
// the program's own loads only local resources, a page that came over the
// network none at all, and a link the user clicks leaves the program only
// when it is a web or mail address (opened by the desktop); a link to a
// place in the same page scrolls there, and every other link does nothing.
class HTMLViewerTVX : public QTextBrowser
{
    Q_OBJECT

public:
    // Where the pages that a view shows come from.
    enum class PageOrigin
    {
        // Built or shipped by the program: a page may show the local files
        // that it names, such as the pictures beside it.
        Program,
        // Received from the network: a page reads nothing of this machine.
        // Whatever it names (pictures, backgrounds, style sheets, other
        // pages; by file, device, relative path, resource or data address)
        // is simply not shown.
        Network,
    };

    explicit HTMLViewerTVX(QWidget* parent = nullptr, PageOrigin origin = PageOrigin::Program);
    ~HTMLViewerTVX() override;

    PageOrigin Origin() const { return m_origin; }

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

    // For a page of the program's: local resources only; a resource with a
    // network address, or a file on another host, is not loaded. For a page
    // from the network: the pages that the program gave the view, and
    // nothing else.
    QVariant loadResource(int type, const QUrl& name) override;

private:
    void FollowLink(const QUrl& link);

    const PageOrigin m_origin;
    QList<platform::FolderItem> m_temporaryPages;
    // Every page given to LoadPage: the only files a page from the network
    // may have read (as itself, when shown again from the view's history).
    QList<QUrl> m_pagesShown;
    ExternalLinks::Opener m_linkOpener;
};

} // namespace krax::controls
