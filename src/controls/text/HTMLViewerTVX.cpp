#include "controls/text/HTMLViewerTVX.h"

#include "controls/networkpage/BlankPictures.h"
#include "controls/networkpage/FontlessText.h"
#include "controls/networkpage/LayoutSteps.h"
#include "controls/networkpage/LineCharacters.h"
#include "controls/networkpage/NetworkPageStyle.h"
#include "controls/networkpage/PageLanguage.h"
#include "fonts/InstalledFonts.h"
#include "fonts/MissingGlyphFont.h"
#include "foundation/files/SafeSave.h"
#include "foundation/util/ExceptionMessage.h"
#include "platform/ModalSeam.h"
#include "platform/SystemLog.h"

#include <QFile>
#include <QFileInfo>
#include <QHelpEvent>
#include <QMimeData>
#include <QPointer>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStringDecoder>
#include <QStyle>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QToolTip>
#include <QUrl>

#include <unistd.h>

#include <cerrno>
#include <utility>

namespace krax::controls {
namespace {

void showMessage(const QString& headline, const QString& explanation)
{
    platform::ModalSeam::current().showPlainMessage(headline + QStringLiteral("\n\n") + explanation);
}

bool isLocal(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    const bool localScheme = scheme.isEmpty() || scheme == QLatin1String("file") ||
                             scheme == QLatin1String("qrc") || scheme == QLatin1String("data");
    const QString host = url.host().toLower();
    return localScheme && (host.isEmpty() || host == QLatin1String("localhost"));
}

// The page as received, in UTF-8.
QByteArray asUtf8(const foundation::Text& html)
{
    if (html.encoding())
        return html.toString().toUtf8();
    QStringDecoder decoder = QStringDecoder::decoderForHtml(html.bytes());
    if (!decoder.isValid())
        decoder = QStringDecoder(QStringDecoder::Utf8);
    return QString(decoder.decode(html.bytes())).toUtf8();
}

} // namespace

HTMLViewerTVX::HTMLViewerTVX(QWidget* parent, PageOrigin origin)
    : QTextBrowser(parent)
    , m_origin(origin)
    , m_pageFont(document()->defaultFont())
    , m_pageDpi(viewport()->logicalDpiY())
    , m_shown(ViewsFont())
{
    // However many changes of the font come in a turn, or turn after turn,
    // the view takes the last at the turn after.
    m_fontTurn.setSingleShot(true);
    m_fontTurn.setInterval(0);
    connect(&m_fontTurn, &QTimer::timeout, this, &HTMLViewerTVX::TakeFont);
    setOpenLinks(false);
    setOpenExternalLinks(false);
    connect(this, &QTextBrowser::anchorClicked, this, &HTMLViewerTVX::FollowLink);
    if (m_origin == PageOrigin::Network) {
        // A word wider than the view breaks where it must, as browsers break a
        // long address: the page's own text is never changed to make it break.
        setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        // Laid out at one width for each size of the view (WrapWidth), beside
        // a scroll bar that stays: one that went as a window is widened would
        // have the view lay the page out again three times over at the new
        // size, where it lays it out once with the bar in place.
        setLineWrapMode(QTextEdit::FixedPixelWidth);
        setLineWrapColumnOrWidth(WrapWidth());
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        // Qt's own handler of pictures looks on disk for variants of a picture's
        // name on a scaled screen, before and besides asking loadResource.
        BlankPictures::InstallIn(*document());
        // The rest of a long page is laid out in short steps after what is
        // seen, so that no step holds the thread for long.
        LayoutSteps::InstallIn(*document());
        // Text no font the text engine takes has is drawn from the program's
        // own boxes, which are registered before any page is read, and
        // before the fonts are read (InstalledFonts), on this thread.
        fonts::MissingGlyphFont::Register();
        // Drawn in the families of no language (NetworkPageStyle) once the
        // first page comes with them: the fonts are read off this thread,
        // and nothing is shown before then.
    }
}

HTMLViewerTVX::~HTMLViewerTVX()
{
    // Not waited for: its page is dropped.
    CancelRebuild();
    for (auto page = m_temporaryPages.rbegin(); page != m_temporaryPages.rend(); ++page)
        RemovePageFile(*page);
    m_temporaryPages.clear();
}

void HTMLViewerTVX::RemovePageFile(platform::FolderItem& page)
{
    if (page.exists() && !page.remove())
        platform::SystemLog::write(QStringLiteral("Failed to delete temporary HTML file at: ") + page.path());
}

void HTMLViewerTVX::LoadTemporaryPageTVX(const QString& html)
{
    LoadTemporaryPageTVX(foundation::Text::fromString(html));
}

void HTMLViewerTVX::LoadTemporaryPageTVX(const foundation::Text& html)
{
    const std::optional<platform::FolderItem> page = NewPageFile();
    if (!page)
        return;
    // Laid out as it came, a page can keep the text engine busy for ages
    // (nested tables double the work at every level).
    if (m_origin == PageOrigin::Network)
        Rebuild(html, *page);
    else
        WriteAndShow(*page, html);
}

std::optional<platform::FolderItem> HTMLViewerTVX::NewPageFile()
{
    // Created exclusively and readable by the user alone; the save keeps
    // those permissions when it replaces the empty file with the page.
    std::optional<platform::FolderItem> page =
        foundation::FolderItemExtension::GetTempFolderItemTVX(true, QStringLiteral(".html"));
    if (!page) {
        showMessage(QStringLiteral("Could not load temporary HTML page because a temporary item could not be "
                                   "allocated on the startup disk."),
                    QStringLiteral("Please ensure you have permission to write to this disk."));
        return std::nullopt;
    }
    m_temporaryPages.append(*page);
    return page;
}

bool HTMLViewerTVX::Write(const platform::FolderItem& file, const foundation::Text& html)
{
    std::optional<platform::FolderItem> page = file;
    return foundation::FolderItemExtension::SaveInfoToFileTVX(page, html, true);
}

bool HTMLViewerTVX::WriteAndShow(const platform::FolderItem& file, const foundation::Text& html)
{
    std::optional<platform::FolderItem> page = file;
    if (!Write(file, html))
        return false;
    if (!page->exists()) {
        showMessage(QStringLiteral("Failed to find temporary HTML page after it was written to the disk."),
                    QStringLiteral("The temporary file may have been deleted before it could be read, or you "
                                   "may have not had permission to create this file in the computer's "
                                   "temporary folder."));
        return false;
    }
    // The view reports no load errors of its own; a page it cannot read is
    // the one failure of the load that can be told.
    if (::access(QFile::encodeName(page->path()).constData(), R_OK) != 0) {
        const int code = platform::FolderItem::errorCodeFromErrno(errno);
        showMessage(QStringLiteral("HTMLViewer.LoadPage() is unavailable."),
                    QStringLiteral("An OLE Exception has occured.\nCode: ") + QString::number(code));
        return false;
    }
    Show(*page);
    return true;
}

void HTMLViewerTVX::Rebuild(const foundation::Text& html, const platform::FolderItem& page, bool again)
{
    CancelRebuild();
    m_fontPending = again;
    // Cut for the size its letters are drawn at: a long word takes the more
    // lines of larger ones.
    const MadeFor madeFor = ViewsFont();
    NetworkPageRebuilder::Limits limits;
    limits.letterScale = madeFor.letterScale;
    // The application's, deleted when done; it decodes the page too.
    auto* thread = new RebuildingThread([html] { return asUtf8(html); }, limits);
    if (m_rebuildSetUp)
        m_rebuildSetUp(*thread);
    m_rebuilding = thread;
    m_awaited = thread;
    m_next = OnItsWay{page, html, {}, madeFor};
    // Dropped with the view, should it go before the page arrives.
    connect(thread, &RebuildingThread::PageRebuilt, this, &HTMLViewerTVX::ShowRebuilt, Qt::QueuedConnection);
    thread->Begin();
}

void HTMLViewerTVX::ShowRebuilt(const RebuildingThread::Rebuilt& rebuilt)
{
    // A page given before the one awaited, already on its way when it was replaced.
    if (!m_awaited || sender() != m_awaited)
        return;
    m_awaited = nullptr;
    m_rebuilding.clear();
    ShowRebuiltIn(rebuilt);
}

void HTMLViewerTVX::ShowRebuiltIn(const RebuildingThread::Rebuilt& rebuilt)
{
    if (rebuilt.failure) {
        platform::SystemLog::write(QStringLiteral("A page from the network could not be rebuilt (%1); %2")
                                       .arg(foundation::exceptionMessage(rebuilt.failure)
                                                .value_or(QStringLiteral("an unknown error")),
                                            rebuilt.page.isEmpty()
                                                ? QStringLiteral("it is not shown.")
                                                : QStringLiteral("only its closing line is shown.")));
    }
    if (!m_next)
        return;
    if (rebuilt.page.isEmpty()) {
        m_next.reset();
        m_fontPending = false;
        return;
    }
    TakeStyle(rebuilt.style);
    m_next->page = rebuilt.page;
    // Answered for letters of a size the view has left since (the change not
    // yet taken): rebuilt for the view's before it is shown, as a page laid
    // out at one size and cut for another would be laid out past its bound
    // or cut short.
    if (ToTakeFor(m_next->madeFor) == ToTake::Rebuild) {
        const OnItsWay next = *m_next;
        Rebuild(next.received, next.file, m_fontPending);
        return;
    }
    // Its fonts are asked about only where the rebuild read them: one that
    // failed before it did, or ran in place before they were read, leaves
    // them to be read, which this thread must not wait for. The page is read
    // into a document of their own, in the style just taken.
    LoadOnItsWay(rebuilt.style != NetworkPageStyle() && PageFontLoads::LoadedAhead(rebuilt.fontLoads));
}

void HTMLViewerTVX::TakeStyle(const NetworkPageStyle& style)
{
    // The same for every page of the run, but where the fonts could not be
    // read (or the rebuild failed before it read them): the view then keeps
    // its font, at the program's size.
    if (style == NetworkPageStyle() || style == m_style)
        return;
    m_style = style;
    if (!style.Family().isEmpty()) {
        // Upright, in the normal weight, whatever the program's font: the
        // rebuild counted the page's text so.
        QFont own = font();
        own.setFamilies({style.Family()});
        own.setWeight(QFont::Normal);
        own.setItalic(false);
        setFont(own);
    }
    SetPageStyleSheet(m_pageStyleSheet);
}

void HTMLViewerTVX::CancelRebuild()
{
    if (m_rebuilding) {
        m_rebuilding->Cancel();
        disconnect(m_rebuilding, nullptr, this, nullptr);
    }
    m_rebuilding.clear();
    m_awaited = nullptr;
    m_next.reset();
    m_fontsAhead.Cancel();
    m_fontPending = false;
}

void HTMLViewerTVX::LoadPage(const platform::FolderItem& file)
{
    if (m_origin == PageOrigin::Program) {
        Show(file);
        return;
    }
    // Never shown as it is, even from history: only the rebuilt copy is.
    QFile page(file.path());
    if (page.open(QIODevice::ReadOnly))
        LoadTemporaryPageTVX(foundation::Text(page.readAll()));
}

void HTMLViewerTVX::SetPageStyleSheet(const QString& styleSheet)
{
    // The document stays the view's for every page it shows, and keeps it.
    m_pageStyleSheet = styleSheet;
    document()->setDefaultStyleSheet(m_origin == PageOrigin::Network ? m_style.StyleSheet() + styleSheet
                                                                     : styleSheet);
}

int HTMLViewerTVX::WrapWidth() const
{
    // The viewport's width with the vertical scroll bar shown, where one
    // takes room of its own.
    QScrollBar& bar = *verticalScrollBar();
    const bool takesRoom = !bar.style()->styleHint(QStyle::SH_ScrollBar_Transient, nullptr, &bar);
    return std::max(1, contentsRect().width() - (takesRoom ? bar.sizeHint().width() : 0));
}

void HTMLViewerTVX::resizeEvent(QResizeEvent* event)
{
    if (m_origin == PageOrigin::Network && lineWrapColumnOrWidth() != WrapWidth())
        setLineWrapColumnOrWidth(WrapWidth());
    QTextBrowser::resizeEvent(event);
}

void HTMLViewerTVX::doSetSource(const QUrl& name, QTextDocument::ResourceType type)
{
    // The page asked for last is the one shown: one given before, still
    // rebuilt or its fonts loaded, is given up. A move within the page reads
    // nothing in, but is laid out again all the same: a reload, which does
    // read the page in, names the page it shows. The page shown read again
    // in the view's font is what was under way.
    if (!m_reshowing)
        CancelRebuild();
    ReadIn([&] { QTextBrowser::doSetSource(name, type); });
}

void HTMLViewerTVX::backward()
{
    if (!isBackwardAvailable())
        return;
    CancelRebuild();
    ReadIn([this] { QTextBrowser::backward(); });
}

void HTMLViewerTVX::forward()
{
    if (!isForwardAvailable())
        return;
    CancelRebuild();
    ReadIn([this] { QTextBrowser::forward(); });
}

void HTMLViewerTVX::ReadIn(const std::function<void()>& read)
{
    const QUrl shown = source().adjusted(QUrl::RemoveFragment);
    // Another page is read in the view's font as it is now, and so is the
    // page shown read again to take it; else the page shown is read again
    // in the font it is shown in.
    const auto readInFont = [&] {
        read();
        // The languages of a rebuilt page's blocks, known before its fonts
        // are chosen.
        if (m_origin == PageOrigin::Network) {
            const auto page = m_kept.constFind(source().toLocalFile());
            if (page != m_kept.cend())
                PageLanguage::ReadIn(*document(), page->rebuilt);
        }
        if (m_reshowing || source().adjusted(QUrl::RemoveFragment) != shown) {
            if (!InPageFont())
                document()->setDefaultFont(m_pageFont);
            m_shown.font = m_pageFont;
        }
    };
    // This thread neither reads the fonts nor waits for them: a page read in
    // before they are read (one of the program's own given early, one from
    // the network rebuilt in place meanwhile) is drawn as the text engine
    // draws it, its text no font has unmarked.
    if (fonts::InstalledFonts::IsRead()) {
        m_markedFonts = FontlessText::ReadIn(*document(), readInFont);
    } else {
        readInFont();
        m_markedFonts.clear();
    }
    // Laid out for the screen the view is on now, whatever its font; a page
    // from the network cut for the size it was rebuilt for.
    m_shown.dpi = viewport()->logicalDpiY();
    const auto kept = m_kept.constFind(source().toLocalFile());
    m_shown.letterScale = m_origin == PageOrigin::Network && kept != m_kept.cend()
                              ? kept->letterScale
                              : LetterScaleOf(m_shown.font, m_shown.dpi);
    // Another page shown: the fonts held for the one before go, now that it
    // is laid out without them.
    if (source().adjusted(QUrl::RemoveFragment) != shown)
        m_fontsAhead.LetGo();
    // The page shown, which was to take the view's font when it was read
    // again (a move within it gives up what was under way), takes it anew.
    if (!m_reshowing && !m_next && !ShownInPageFont() && !source().isEmpty()) {
        m_fontPending = true;
        m_fontTurn.start();
    }
    // The place the page was opened at is found once it is laid out.
    if (source().hasFragment())
        scrollToAnchor(source().fragment());
}

void HTMLViewerTVX::Show(const platform::FolderItem& file)
{
    const QUrl page = QUrl::fromLocalFile(file.path());
    if (!m_pagesShown.contains(page))
        m_pagesShown.append(page);
    setSource(page, QTextDocument::HtmlResource);
    emit PageShown();
}

QVariant HTMLViewerTVX::loadResource(int type, const QUrl& name)
{
    if (m_origin == PageOrigin::Network) {
        if (type == QTextDocument::HtmlResource && m_pagesShown.contains(name))
            return QTextBrowser::loadResource(type, name);
        return BlankPictures::NothingShown();
    }
    if (!isLocal(name))
        return {};
    return QTextBrowser::loadResource(type, name);
}

void HTMLViewerTVX::changeEvent(QEvent* event)
{
    // The text edit gives its document the view's font at once, and the
    // page is laid out in it, every font of it made anew in the turn, each
    // for the script of the first item that meets it.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::ApplicationFontChange) {
        QAbstractScrollArea::changeEvent(event);
        FollowFont();
        return;
    }
    QTextBrowser::changeEvent(event);
}

void HTMLViewerTVX::FollowFont()
{
    // Qt sends the change of a screen of another resolution as a change of
    // the font too, the font itself the same.
    const int dpi = viewport()->logicalDpiY();
    if (font() == m_pageFont && dpi == m_pageDpi)
        return;
    m_pageFont = font();
    m_pageDpi = dpi;
    // Nothing is read, marked or made as the font changes: the page shown
    // takes the last font at the next turn. A page given and not yet shown
    // is shown in it instead.
    const bool pageOnItsWay = m_next && !m_fontPending;
    if (!pageOnItsWay && !source().isEmpty())
        m_fontPending = true;
    m_fontTurn.start();
}

int HTMLViewerTVX::LetterScaleOf(const QFont& font, int dpi)
{
    const qreal pixels = font.pixelSize() > 0 ? qreal(font.pixelSize()) : font.pointSizeF() * dpi / 72;
    return LineCharacters::ScaleOf(pixels);
}

HTMLViewerTVX::ToTake HTMLViewerTVX::ToTakeFor(const MadeFor& page) const
{
    if (m_origin == PageOrigin::Network && page.letterScale != LetterScaleOf(m_pageFont, m_pageDpi))
        return ToTake::Rebuild;
    return page.font == m_pageFont && page.dpi == m_pageDpi ? ToTake::Nothing : ToTake::Fonts;
}

void HTMLViewerTVX::TakeFont()
{
    if (m_next) {
        TakeOnItsWay();
        return;
    }
    ShowInPageFont();
}

void HTMLViewerTVX::TakeOnItsWay()
{
    switch (ToTakeFor(m_next->madeFor)) {
    case ToTake::Nothing:
        return;
    case ToTake::Rebuild: {
        // Rebuilt for this size, as it was to be shown.
        const OnItsWay next = *m_next;
        Rebuild(next.received, next.file, m_fontPending);
        return;
    }
    case ToTake::Fonts:
        // One still rebuilt has its fonts loaded in the view's font once it
        // is; one whose fonts load has them loaded anew.
        if (!m_awaited)
            LoadOnItsWay(true);
        return;
    }
}

void HTMLViewerTVX::LoadOnItsWay(bool ahead)
{
    // In the view's font as it is now, at the size it was cut for.
    m_next->madeFor.font = m_pageFont;
    m_next->madeFor.dpi = m_pageDpi;
    if (!ahead) {
        ShowOnItsWay();
        return;
    }
    // A few at each turn, the page shown as it was meanwhile.
    m_fontsAhead.Load(m_next->page, *document(), m_pageFont, [this] { return ShowOnItsWay(); });
}

bool HTMLViewerTVX::ShowOnItsWay()
{
    if (!m_next)
        return false;
    // Its fonts loaded in a font the view has left since, the change not yet
    // taken: it takes the view's first, never shown in a font its fonts were
    // not loaded in.
    if (ToTakeFor(m_next->madeFor) != ToTake::Nothing) {
        TakeOnItsWay();
        return false;
    }
    const OnItsWay next = *std::exchange(m_next, std::nullopt);
    if (m_origin == PageOrigin::Program)
        return Reshow();
    const foundation::Text page(next.page, foundation::TextEncoding::UTF8);
    const QString path = next.file.path();
    const KeptPage kept{next.received, next.page, next.madeFor.letterScale};
    if (!m_fontPending) {
        // Kept before it is read in, as what it was cut for.
        m_kept.insert(path, kept);
        if (WriteAndShow(next.file, page))
            return true;
        m_kept.remove(path);
        return false;
    }
    // The page shown, rebuilt for the size it is now drawn at: its file
    // holds what it shows, should it be read again.
    if (next.page != m_kept.value(path).rebuilt && !Write(next.file, page)) {
        m_fontPending = false;
        return false;
    }
    m_kept.insert(path, kept);
    return Reshow();
}

void HTMLViewerTVX::ShowInPageFont()
{
    const QUrl shown = source().adjusted(QUrl::RemoveFragment);
    const ToTake toTake = ToTakeFor(m_shown);
    if (shown.isEmpty() || toTake == ToTake::Nothing) {
        m_fontPending = false;
        return;
    }
    const platform::FolderItem file(shown.toLocalFile());
    foundation::Text received;
    std::optional<QByteArray> page;
    if (m_origin == PageOrigin::Network) {
        // Only a page the view rebuilt is read again.
        const auto kept = m_kept.constFind(file.path());
        if (kept == m_kept.cend()) {
            m_fontPending = false;
            return;
        }
        // Cut for another size: rebuilt for this one first.
        if (toTake == ToTake::Rebuild) {
            Rebuild(kept->received, file, true);
            return;
        }
        received = kept->received;
        page = kept->rebuilt;
    }
    // Before the fonts are read (which this thread neither reads nor waits
    // for) a page is read in unmarked, and laid out as the text engine lays
    // it out: in the new font as it is.
    if (!fonts::InstalledFonts::IsRead()) {
        document()->setDefaultFont(m_pageFont);
        m_shown = ViewsFont();
        m_fontPending = false;
        return;
    }
    if (m_origin == PageOrigin::Program)
        page = ShownPage();
    if (!page) {
        m_fontPending = false;
        return;
    }
    // As for a page given: its fonts, in the new font, a few at each turn,
    // the page shown as it was meanwhile; then it is read again in it.
    m_fontPending = true;
    m_next = OnItsWay{file, received, *page, m_shown};
    LoadOnItsWay(true);
}

bool HTMLViewerTVX::Reshow()
{
    // Where it is read: the character at the view's top left.
    const int at = cursorForPosition(QPoint(0, 0)).position();
    const int across = horizontalScrollBar()->value();
    m_reshowing = true;
    reload();
    m_reshowing = false;
    m_fontPending = false;
    if (at > 0 && at < document()->characterCount()) {
        // Laid out as far as that place, and the scroll bar's range with it.
        const QTextBlock block = document()->findBlock(at);
        LayoutSteps::LayOutThrough(*document(), block);
        const QRectF box = document()->documentLayout()->blockBoundingRect(block);
        const QTextLine line =
            block.layout() ? block.layout()->lineForTextPosition(at - block.position()) : QTextLine();
        verticalScrollBar()->setValue(qRound(box.top() + (line.isValid() ? line.y() : 0)));
    }
    horizontalScrollBar()->setValue(across);
    return true;
}

bool HTMLViewerTVX::InPageFont() const
{
    QFont shown = document()->defaultFont();
    shown.setStyleStrategy(m_pageFont.styleStrategy());
    return shown == m_pageFont;
}

std::optional<QByteArray> HTMLViewerTVX::ShownPage() const
{
    const QUrl shown = source().adjusted(QUrl::RemoveFragment);
    if (shown.isEmpty() || !shown.isLocalFile() ||
        (m_origin == PageOrigin::Network && !m_pagesShown.contains(shown)))
        return std::nullopt;
    QFile file(shown.toLocalFile());
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return asUtf8(foundation::Text(file.readAll()));
}

bool HTMLViewerTVX::event(QEvent* event)
{
    // Qt shows the title of the text under the mouse as rich text when it
    // looks like markup, in a label whose document loads what that markup
    // names by itself, past loadResource.
    if (event->type() == QEvent::ToolTip && m_origin == PageOrigin::Network) {
        ShowPlainToolTip(*static_cast<QHelpEvent*>(event));
        return true;
    }
    return QTextBrowser::event(event);
}

void HTMLViewerTVX::ShowPlainToolTip(const QHelpEvent& help)
{
    const QPoint inViewport = viewport()->mapFrom(this, help.pos());
    const QString tip = cursorForPosition(inViewport).charFormat().toolTip();
    if (tip.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(help.globalPos(), Qt::convertFromPlainText(tip, Qt::WhiteSpaceNormal), viewport());
}

QMimeData* HTMLViewerTVX::createMimeDataFromSelection() const
{
    // What the document holds in place of the page's characters to draw
    // them (FontlessText) is the view's own: the page's are copied. A page
    // of the program's that holds any there is copied as its markup and its
    // text, taken from the page as it had them.
    const QTextCursor selection = textCursor();
    if (m_origin == PageOrigin::Program && !FontlessText::HoldsInPlace(selection))
        return QTextBrowser::createMimeDataFromSelection();
    const SelectionAsPageHad page = FontlessText::AsPageHad(selection);
    auto* data = new QMimeData;
    if (m_origin == PageOrigin::Program)
        data->setHtml(page.toHtml());
    data->setText(page.toPlainText());
    return data;
}

void HTMLViewerTVX::FollowLink(const QUrl& link)
{
    if (ExternalLinks::IsOpenable(link)) {
        ExternalLinks::Open(link, m_linkOpener);
        return;
    }
    // A place in the page that is shown (the view hands such links on
    // resolved against the page's own address).
    const bool samePage = (link.scheme().isEmpty() && link.path().isEmpty()) ||
                          link.adjusted(QUrl::RemoveFragment) == source().adjusted(QUrl::RemoveFragment);
    if (link.hasFragment() && samePage)
        scrollToAnchor(link.fragment());
}

} // namespace krax::controls
