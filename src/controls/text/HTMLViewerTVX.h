#pragma once

#include "controls/networkpage/NetworkPageStyle.h"
#include "controls/networkpage/RebuildingThread.h"
#include "controls/text/ExternalLinks.h"
#include "controls/text/PageFontsAhead.h"
#include "foundation/values/Text.h"
#include "platform/FolderItem.h"

#include <QFont>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QTextBrowser>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

class QHelpEvent;
class QResizeEvent;
class QMimeData;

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
//
// Nothing of a page from the network is rendered outside the view either,
// where the view's resource loading would not guard it: its tooltips show
// as plain text, and a selection is copied and dragged as plain text.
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
        // is simply not shown: its pictures are blank space, drawn without
        // looking any name of the page's up, at any scale of the screen
        // (BlankPictures). Every page is rebuilt before it is written and
        // shown (NetworkPageRebuilder), on a thread of its own: plain
        // structure of bounded size and depth, without style of its own, and
        // cut where what it holds would keep the view's thread busy for long
        // (LayoutBudget). What is shown of a page follows from its bytes
        // alone, and the fonts installed.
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
    // reported to the user and leave the page shown before in place. A page
    // from the network is rebuilt first, and written in UTF-8; a text
    // without an encoding of its own is read as a page file is, by its
    // byte-order mark or its charset, else as UTF-8.
    //
    // A page from the network is shown once it has been rebuilt, on another
    // thread: until then the view goes on showing what it showed, and a page
    // given meanwhile replaces it. The temporary file is made at once (a
    // failure to make it is reported at once); PageShown tells when the page
    // is there.
    void LoadTemporaryPageTVX(const foundation::Text& html);
    void LoadTemporaryPageTVX(const QString& html);

    // Shows an HTML file directly. A page from the network is read and
    // shown as LoadTemporaryPageTVX shows it, rebuilt; an unreadable file
    // leaves the page shown before in place.
    void LoadPage(const platform::FolderItem& file);

    // The style sheet under the style of every page the view shows; for a
    // page from the network, which is rebuilt without a style of its own,
    // its only style.
    void SetPageStyleSheet(const QString& styleSheet);

    // Whether a page given to the view is still being rebuilt, or its fonts
    // loaded, not yet shown.
    bool PagePending() const { return (m_awaited != nullptr || m_fontsAhead.Pending()) && !m_fontPending; }
    // Whether the page shown is still to take the view's font: the change
    // not yet taken, the page being rebuilt for its size, or its fonts in
    // that font being loaded.
    bool FontPending() const { return m_fontPending; }

    // The temporary page files recorded so far, oldest first.
    QList<platform::FolderItem> TemporaryPages() const { return m_temporaryPages; }

    // Replaces the desktop's handler for links (tests); empty restores it.
    void SetLinkOpener(ExternalLinks::Opener opener) { m_linkOpener = std::move(opener); }

    // For a page of the program's: local resources only; a resource with a
    // network address, or a file on another host, is not loaded. For a page
    // from the network: the pages that the program gave the view, and
    // nothing else.
    QVariant loadResource(int type, const QUrl& name) override;

    // Every page the view reads in, however it comes (shown, reloaded, from
    // the history), has the text no installed font has marked before it is
    // first laid out (FontlessText). Going back and forth reads the page in
    // without doSetSource. Going back, forward or to a page gives up the
    // page given to the view and not yet shown: the last page asked for is
    // the one shown.
    void backward() override;
    void forward() override;

signals:
    // A page given to the view is shown.
    void PageShown();

protected:
    bool event(QEvent* event) override;
    // Whatever changes the view's font (a zoom, the desktop's font, a screen
    // of another resolution) has the page shown take it as a page given to
    // the view would: read again in the new font (a page from the network
    // rebuilt again first, where it is laid out at another size, so that it
    // is cut for that size), its fonts loaded ahead of its layout, the page
    // shown as it was meanwhile. Nothing of that is done as the font
    // changes: however many changes come, the view takes the last at the
    // next turn of the event loop.
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void doSetSource(const QUrl& name, QTextDocument::ResourceType type) override;
    // For a page from the network, the selection's plain text alone: Qt's
    // rich copy writes an office document that reads the pictures of the
    // selection itself, from the files that the page names. Either way, the
    // page's text as it was read in, whatever the document holds in place
    // of its characters to draw them (FontlessText).
    QMimeData* createMimeDataFromSelection() const override;

private:
    friend class HTMLViewerTVXTesting;

    // What a page is made for: the font it is read in, the resolution of
    // the screen it is laid out for, and the size of letters it was cut for
    // (LineCharacters::ScaleOf): a page from the network is rebuilt for one
    // size, a page of the program's is cut for none and takes the size of
    // its font.
    struct MadeFor
    {
        QFont font;
        int dpi = 0;
        int letterScale = 100;
    };
    // What the page made for so is still to take to be shown in the view's
    // font: nothing, its fonts in it, or first a rebuild for its size.
    enum class ToTake
    {
        Nothing,
        Fonts,
        Rebuild,
    };
    // A page from the network as the view keeps it, for each page file it
    // showed: as it came, to be rebuilt for another size, and as it was
    // rebuilt for the size of its letters.
    struct KeptPage
    {
        foundation::Text received;
        QByteArray rebuilt;
        int letterScale = 100;
    };
    // A page on its way to be shown (rebuilt, or its fonts loaded): its file,
    // the page as it came (from the network) and as it is to be read in
    // (rebuilt, once it is), and what that is made for.
    struct OnItsWay
    {
        platform::FolderItem file;
        foundation::Text received;
        QByteArray page;
        MadeFor madeFor;
    };

    // Has QTextBrowser read a page in (`read`), its text that no installed
    // font has marked before it is laid out (FontlessText), where the fonts
    // are read; a rebuilt page with the languages of its blocks known
    // before that (PageLanguage).
    void ReadIn(const std::function<void()>& read);
    // A new private temporary file for a page, recorded for deletion; none,
    // and the user told, when it cannot be made.
    std::optional<platform::FolderItem> NewPageFile();
    // Deletes a page file of the view's; one others removed is passed over,
    // one that cannot be deleted is logged.
    static void RemovePageFile(platform::FolderItem& page);
    // Whether the page is written, and the user told where it is not.
    bool Write(const platform::FolderItem& file, const foundation::Text& html);
    // Whether the page is shown.
    bool WriteAndShow(const platform::FolderItem& page, const foundation::Text& html);
    // Has the page rebuilt on a thread of its own, for the size the view's
    // font draws its letters at, to be shown in its file: as a page given,
    // or as the page shown taking the view's font (`again`).
    void Rebuild(const foundation::Text& html, const platform::FolderItem& page, bool again = false);
    // The page rebuilt, from the thread that rebuilt it: shown when it is
    // the one awaited.
    void ShowRebuilt(const RebuildingThread::Rebuilt& rebuilt);
    // Shows the page on its way, as the thread answered it.
    void ShowRebuiltIn(const RebuildingThread::Rebuilt& rebuilt);
    // Draws the pages from the network in the style read with one.
    void TakeStyle(const NetworkPageStyle& style);
    // The width a page from the network is laid out at: that of the view
    // beside its vertical scroll bar, known before the view is first shown.
    int WrapWidth() const;
    // Gives up the page being rebuilt, or its fonts loaded: it is shown to no
    // one.
    void CancelRebuild();
    void Show(const platform::FolderItem& file);
    void FollowLink(const QUrl& link);
    // Has the pages the view shows drawn in its font, as it is now, from the
    // next turn on.
    void FollowFont();
    // The view's font, taken at the turn after it changed: the page on its
    // way takes it (TakeOnItsWay); else the page shown does.
    void TakeFont();
    // Has the page on its way rebuilt for the size of the view's font where
    // it was cut for another, else its fonts loaded in the font (once it is
    // rebuilt); nothing where it is made for it.
    void TakeOnItsWay();
    // Has the page on its way, rebuilt, shown in the view's font: its fonts
    // loaded in it first (`ahead`), or at once.
    void LoadOnItsWay(bool ahead);
    // Shows the page on its way, as a page given or as the page shown read
    // again, where it is made for the view's font; one made for a font the
    // view has left since takes the view's first. Whether it is shown.
    bool ShowOnItsWay();
    // Has the page shown rebuilt for the view's font, or its fonts loaded in
    // it, then read again in it; nothing where it is shown in it.
    void ShowInPageFont();
    // Reads the page shown again, in the view's font, at the place it was
    // read at.
    bool Reshow();
    // How large a font draws letters at the resolution, against the
    // program's size (LineCharacters::ScaleOf).
    static int LetterScaleOf(const QFont& font, int dpi);
    // What a page shown in the view is to be made for: its font, at the
    // resolution of its screen, and the size that draws letters at.
    MadeFor ViewsFont() const { return {m_pageFont, m_pageDpi, LetterScaleOf(m_pageFont, m_pageDpi)}; }
    // The one check of a page, shown or on its way, against the view's font:
    // what it is still to take to be shown in it. A page of the program's is
    // cut for no size.
    ToTake ToTakeFor(const MadeFor& page) const;
    // Whether the page shown is made for the view's font.
    bool ShownInPageFont() const { return ToTakeFor(m_shown) == ToTake::Nothing; }
    // The page shown, as it was read (in UTF-8); none where nothing is shown
    // or it cannot be read again.
    std::optional<QByteArray> ShownPage() const;
    // Whether the document's default font is the one its pages are drawn
    // in (alone, as FontlessText has it, or not).
    bool InPageFont() const;
    // Shows the tooltip of the text at the point (in the view's own
    // coordinates) as plain text.
    void ShowPlainToolTip(const QHelpEvent& help);

    const PageOrigin m_origin;
    QList<platform::FolderItem> m_temporaryPages;
    // Every page file shown: the only files a page from the network may
    // have read (as itself, when shown again from the view's history).
    QList<QUrl> m_pagesShown;
    ExternalLinks::Opener m_linkOpener;
    // The thread that rebuilds the page awaited, while it runs. The identity
    // of the thread awaited (its page is the only one shown) is kept apart
    // from the thread, which deletes itself once done.
    QPointer<RebuildingThread> m_rebuilding;
    const QObject* m_awaited = nullptr;
    // The page being rebuilt or its fonts loaded, to be shown: a page given,
    // or the page shown taking the view's font. And each page file from the
    // network shown, as the view keeps it.
    std::optional<OnItsWay> m_next;
    QHash<QString, KeptPage> m_kept;
    // Sets each rebuilding thread up before it begins (tests).
    std::function<void(RebuildingThread&)> m_rebuildSetUp;
    // The style sheet given, and for pages from the network the style they
    // came with (none before the first).
    QString m_pageStyleSheet;
    NetworkPageStyle m_style;
    // The font the view's pages are drawn in, the view's own, and the
    // resolution of the screen it was taken for: the document's default
    // font, or the one it takes once the fonts of the page shown are loaded
    // in it.
    QFont m_pageFont;
    int m_pageDpi;
    // What the page shown was made for, as it was read in: the view's font
    // then, or the font it kept where it was read again as it was shown.
    MadeFor m_shown;
    // Whether the page shown is still to take the view's font: what is under
    // way (the rebuild, the fonts loading) is for that.
    bool m_fontPending = false;
    // The turn at which the view takes its font, after it changed.
    QTimer m_fontTurn;
    // Whether the page shown is being read again in the view's font.
    bool m_reshowing = false;
    // The fonts of a page rebuilt loaded ahead of its layout, where they
    // are many with many faces installed, the page shown from its file once
    // they all are; those of the page shown in a new font; and those of the
    // page shown, held while it is.
    PageFontsAhead m_fontsAhead;
    // The fonts of the formats of the page shown, made for text of no script
    // before its first layout (FontlessText), held while it is shown: made
    // anew, each would be made for the script of the item it met first.
    QList<QFont> m_markedFonts;
};

} // namespace krax::controls
