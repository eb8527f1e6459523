#pragma once

#include "controls/networkpage/EngineFontLoads.h"

#include <QByteArray>
#include <QFont>
#include <QList>
#include <QRawFont>
#include <QString>
#include <QTextBlock>
#include <QTextCharFormat>

#include <memory>
#include <utility>
#include <vector>

class QPaintDevice;
class QTextDocument;

namespace krax::controls {

// Has the text engine load the fonts of a page ahead of its layout, a few at
// each turn of the event loop, on the thread that lays the page out.
//
// Each font the engine loads (a family at a size, weight and slant) has the
// font configuration weigh every installed face once, to
// find how the face is to be drawn: a tenth of a millisecond with a few
// hundred faces, but 2 ms with the 3,000 of a desktop full of fonts. A page
// of headings in a dozen scripts needs some eighty such fonts, and its
// layout then holds the view's thread for a sixth of a second, whatever its
// length; the budget (LayoutBudget) cannot charge that without cutting a
// page of a few kilobytes. The engine keeps the fonts it loads for its
// thread: loaded here first, the layout finds them loaded.
//
// The page is read into a document of its own, never laid out, in the
// view's style and its text that no installed font has marked as the view
// marks it (FontlessText). Its blocks are then laid out here on a line of
// their own, block by block (the engine takes a font for each run of text
// by the script of the block's text around it), but only the stretches of
// them that hold a font not met before, each font made for text of no
// script first (FontlessText::MadeForNoScript): at each turn, until
// kFacesPerTurn faces have been weighed for the fonts met (EngineFontLoads),
// making each counted as so many faces more, at least one of them, and no
// further than kCharactersPerTurn characters past where the turn began.
// The page is laid out as usual once all are loaded. Nothing of it is read
// by the font configuration or the engine but its text and formats: a
// picture is laid out as a space.
class PageFontLoads
{
public:
    // The faces the font configuration may weigh in a turn, for the fonts
    // loaded in it: some twenty milliseconds of the thread (two for each
    // font with 3,000 faces installed), a tenth of the bound on a stretch.
    static constexpr qsizetype kFacesPerTurn = 32 * 1024;
    // What making a font costs the thread beyond the faces weighed, as many
    // faces as would take as long: its file read and its tables parsed, its
    // metrics asked, the stretch that meets it laid out. About a millisecond
    // a font, whatever the set installed: measured in the real program, 1.0
    // ms a font with the machine's 131 faces, 1.2 with 430 (Noto), 6 with
    // 5,987, so that a turn of the fonts of a few hundred faces, which match
    // quickly, still holds the thread for no longer than one of many.
    static constexpr qsizetype kMakingWeighsAsFaces = 1024;
    // The characters a turn looks through at most for fonts not met: what a
    // page's characters cost to look through grows with the page, whatever
    // fonts it needs.
    static constexpr qsizetype kCharactersPerTurn = 16 * 1024;

    // Whether a page for which the text engine loads so many fonts
    // (LayoutBudget::FontLoads) is to have them loaded ahead: where loading
    // them all would weigh more than kFacesPerTurn faces, each font
    // weighing those installed and kMakingWeighsAsFaces.
    static bool LoadedAhead(qsizetype fontLoads);
    // The fonts met for the first time that a turn loads at most, with the
    // faces installed: at least one.
    static qsizetype PerTurn();

    // Reads the page (rebuilt, in UTF-8) in as the view's document would
    // read it, in the font (its default font, or the one it is to take) and
    // its style sheet, to be laid out on the device its layout paints on.
    PageFontLoads(const QByteArray& page, const QTextDocument& view, const QFont& font);
    ~PageFontLoads();
    PageFontLoads(const PageFontLoads&) = delete;
    PageFontLoads& operator=(const PageFontLoads&) = delete;

    // The fonts the page's reading in made: the default font at its size,
    // and one to learn the family of each list of families its formats
    // name. The turn that reads a page in makes those, and no more.
    qsizetype MadeAsRead() const { return m_madeAsRead; }
    // Loads the fonts of the next stretch of blocks, up to PerTurn() fonts
    // met for the first time, or kCharactersPerTurn characters.
    void LoadNext();
    // Whether the fonts of every block are loaded.
    bool Loaded() const { return !m_block.isValid(); }

    // The fonts the engine loaded for the page, each once, held: the engine
    // gives up those no one holds when it keeps more than it likes, and a
    // page shown holds only those it draws at its width. Held as long as
    // the page is shown, none is loaded again for its layout, nor for a
    // layout at another size.
    QList<QRawFont> TakeFonts() { return std::exchange(m_fonts, {}); }
    // The fonts of the page's formats, each made for text of no script
    // first, which the engine then draws every item of the format with: held,
    // the layout finds each made, in whatever script it meets it first.
    QList<QFont> TakeFormatFonts() { return std::exchange(m_formatFonts, {}); }

private:
    // Lays out the stretch of the block from `from` to `to`, as the page's
    // layout would lay it out in one line.
    void LayOut(const QTextBlock& block, int from, int to);
    // The fragment's format as the layout is given it.
    static QTextCharFormat LaidOut(const QTextFragment& fragment);
    // A character of a fragment: its place in the block and its length.
    struct Character
    {
        QTextFragment fragment;
        int place = 0;
        int length = 1;
    };
    // The fonts the engine makes for text of the format that it did not make
    // before; noted as made where `take`.
    qsizetype LoadsOf(const QTextCharFormat& format, bool take);
    // Moves on to the start of the next block.
    void NextBlock();

    std::unique_ptr<QTextDocument> m_document;
    QPaintDevice* m_device = nullptr;
    // The family the document's text is drawn in where its format names none.
    int m_ownFamily = 0;
    // Where the next turn goes on: the block, and the place in it; the
    // script the engine gives the text there, and the place of the last
    // letter before it, from which the rest of the block is itemised as it
    // is in the block.
    QTextBlock m_block;
    int m_at = 0;
    QChar::Script m_script = QChar::Script_Common;
    Character m_lastLetter;
    // The fonts met so far; the fragments whose fonts were met for the
    // first time in the stretch to be laid out, to be made before it is.
    EngineFontLoads m_loads;
    std::vector<QTextFragment> m_toMake;
    // The fonts made as the page was read in and marked.
    qsizetype m_madeAsRead = 0;
    QList<QRawFont> m_fonts;
    QList<QFont> m_formatFonts;
};

} // namespace krax::controls
