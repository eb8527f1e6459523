#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <atomic>
#include <optional>

namespace krax::controls {

// Turns an HTML page received from the network into a small page that Qt's
// text engine can lay out quickly and that names nothing the engine would
// read by itself.
//
// The page goes through libxml2's HTML parser (no network access, errors
// kept quiet; before it, each start tag bounded, StartTagBounds, and number
// references read as HTML reads them, CodePageReferences) and is written
// out anew from what the parser found (PageEventReader, RebuiltPageWriter):
// only headings, paragraphs, line breaks and rules, emphasis and struck-out
// text, links, lists, definitions, simple tables, pictures (with their
// alternative text) and quotations, each with a few checked attributes (no
// titles, styles, classes or event handlers; PageAllowList), and the
// direction and the language of their text where the page gives them
// (TextDirections, PageLanguage). Head, scripts,
// styles, frames, embedded objects, drawings, formulas and form controls go
// with their text; other elements give their text alone. Nesting and the
// number of elements are capped, and so is what Qt's layout slows down on
// (list items, pictures, table cells, what tables hold, lines, clusters of
// combining marks): whatever lies beyond a cap is kept as plain text. And
// the layout's work as a whole is bounded (LayoutBudget): a page longer than
// that ends with a line that says how much of it is not shown; what is shown
// is the page's text in order.
class NetworkPageRebuilder
{
public:
    struct Limits
    {
        int maxElements = 5000; // elements in the rebuilt body, all kinds counted
        int maxDepth = 32;      // element nesting inside body
        int maxTableDepth = 4;  // tables inside tables
        int maxListDepth = 4;   // ul/ol inside ul/ol
        int maxQuoteDepth = 4;  // blockquote inside blockquote
        // Characters of text shown at most (none when negative): past them
        // the page ends as when the layout budget is spent.
        qsizetype shownCharacters = -1;
        // How large the view draws the body's letters, in percent of the
        // program's size (LineCharacters::ScaleOf): a long word wraps into
        // more lines of larger letters, and its walks cost the more. A page
        // is cut for the size it is laid out at.
        int letterScale = 100;
    };

    // What a rebuilt page takes of the view's thread: the layout units it
    // took of its budget, and the fonts the text engine loads for it
    // (LayoutBudget::FontLoads).
    struct Spent
    {
        qsizetype units = 0;
        qsizetype fontLoads = 0;
    };

    // `page`: the page as received, UTF-8 (any bytes, any length, need not be
    // well-formed). Answers a complete page in UTF-8:
    // <html><head><meta charset="utf-8"></head><body ...>...</body></html>
    // (the head holding the table of the page's languages, if it gives any;
    // PageLanguage).
    // Its last line, when the page is cut short, counts the bytes of the
    // page as received that are not shown.
    static QByteArray Rebuild(QByteArrayView page, const Limits& limits);
    // The same, and the layout units the rebuilt page took of its budget.
    static QByteArray Rebuild(QByteArrayView page, const Limits& limits, qsizetype& unitsSpent);
    static QByteArray Rebuild(QByteArrayView page); // default limits
    static QString Rebuild(const QString& page);    // the same through UTF-8
    // The same, given up as soon as `cancelled` is set (between its passes
    // over the page, and as the page is read): nothing is answered then.
    static std::optional<QByteArray> Rebuild(QByteArrayView page, const std::atomic<bool>& cancelled,
                                             const Limits& limits);
    static std::optional<QByteArray> Rebuild(QByteArrayView page, const std::atomic<bool>& cancelled);
    // The same, and what the page rebuilt takes of the view's thread.
    static std::optional<QByteArray> Rebuild(QByteArrayView page, const std::atomic<bool>& cancelled,
                                             const Limits& limits, Spent& spent);

    // The page that shows nothing of a page of `receivedBytes` bytes but the
    // closing line that says so: for a page that could not be rebuilt.
    static QByteArray NothingShown(qsizetype receivedBytes);
};

} // namespace krax::controls
