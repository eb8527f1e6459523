#pragma once

#include <QtGlobal>

#include <atomic>
#include <chrono>
#include <functional>
#include <vector>

class QTextBlock;
class QTextDocument;

namespace krax::controls {

// Shapes the text of a document that has read a page in, in short pieces,
// each with the font its layout will give it: so that the fonts the page
// needs are found and loaded on the calling thread, a piece at a time.
//
// The first use of a font on a thread (Qt keeps the fonts it loaded for each
// thread apart; for a script that no installed font has, that search goes
// through every font) is the dearest part of a page's layout, and one piece
// of a layout step may take a great many of them. Shaped a piece at a time,
// the time they take is known piece by piece, and the pass can be stopped
// between any two pieces: no single piece costs more than one font's search.
class PageFontPass
{
public:
    // A point in the pass: after a piece.
    struct Mark
    {
        qsizetype characters = 0;         // of text shaped up to here (PageTextCharacters::IsShown)
        std::chrono::nanoseconds time{0}; // of the thread's processor since the pass began
        bool blockEnd = false;            // the mark after a block's last piece
    };

    struct Pass
    {
        std::vector<Mark> marks;
        bool whole = false; // every piece shaped
    };

    // Whether to stop after the mark just made.
    using Stop = std::function<bool(const Mark& mark)>;
    // Called after each block's pieces (tests make the pass slow with it).
    using BlockDone = std::function<void(const QTextBlock& block)>;

    // The most UTF-16 units of a piece, a cluster never split.
    static constexpr qsizetype kPieceLength = 64;

    // Shapes the document's text, piece after piece, until `stop` says so,
    // the flag is set, or the text ends.
    static Pass Run(const QTextDocument& document, const std::atomic<bool>& cancelled, const Stop& stop,
                    const BlockDone& blockDone = {});
};

} // namespace krax::controls
