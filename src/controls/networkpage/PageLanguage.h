#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

class QTextBlock;
class QTextCharFormat;
class QTextDocument;

namespace krax::controls {

// The language of each block of a rebuilt page, from the page's `lang`
// (the nearest on the block's element or around it), carried to the view
// that lays the page out: Qt's HTML import keeps no `lang`, but keeps the
// state a block element's style gives the block it makes
// (-qt-user-state).
//
// The rebuild numbers the languages of the page in a table written in its
// head, and writes on every block element, once a language was given
// anywhere before it, the number of its own and of the one the text after
// it is in: its own, but where an element inside another ended and the
// outer one's text goes on, which the rebuild writes over as that text
// comes. The view reads the table in with the page, and gives each block
// that no element of its own made the language of the block before it where
// it is a line of the same preformatted text, else the one that block says
// follows it (the text an element holds after a block inside it; a
// paragraph separator in an element's text, rarely met, is taken so too).
// Reading it in sets the state of the blocks that had none, which is no
// edit: nothing of the document's text or formats changes, and nothing is
// laid out.
//
// An element within a block (a span) that names a language names its own
// text's, which the state of a block cannot tell: its text carries the
// number in a background of no colour, which Qt's import keeps on the
// text's format (and on that of the elements within it, but not on the
// blocks it holds) and which draws nothing.
class PageLanguage
{
public:
    // Past these, a language met is taken for none.
    static constexpr int kMostLanguages = 255;

    // In the rebuild: the number of the language in the page's table, added
    // when new; 0 for none ("", or past kMostLanguages).
    int NumberOf(const QByteArray& language);
    // Whether any language is given so far.
    bool Any() const { return !m_languages.isEmpty(); }
    // The head's line that holds the table; nothing for a page without a
    // language.
    QByteArray Table() const;
    // The style that gives a block the language numbered `own`, the text
    // after it the same one until written over (WriteAfter); always as long.
    static QByteArray Style(int own);
    // Where in that style the number stands.
    static const qsizetype kNumberAt;
    // Writes over the number written at `at` of the page: the text after
    // the block is in the language numbered `after`.
    static void WriteAfter(QByteArray& page, qsizetype at, int own, int after);

    // The style that gives the text of an element within a block the
    // language numbered `number`; always as long.
    static QByteArray TextStyle(int number);

    // In the view: has the document, just read from the rebuilt page, know
    // the languages of its blocks, before anything is laid out. A document
    // read from another page has none.
    static void ReadIn(QTextDocument& document, QByteArrayView page);
    // The language of the block's text in lower case ("zh-hant"); empty
    // where the page gives none.
    static QString OfBlock(const QTextBlock& block);
    // The language of text of the block in the format: the one an element
    // around it within the block names, else the block's.
    static QString OfText(const QTextCharFormat& format, const QTextBlock& block);

private:
    QList<QByteArray> m_languages; // numbered from 1
};

} // namespace krax::controls
