#pragma once

#include <QtGlobal>

#include <atomic>
#include <chrono>
#include <functional>
#include <vector>

class QTextBlock;
class QTextDocument;

namespace krax::controls {

// Lays the text of a document that has read a page in out in short lines,
// with the fonts its layout will give it: so that the fonts the page needs
// are found and loaded on the calling thread, a line at a time.
//
// The first use of a font on a thread (Qt keeps the fonts it loaded for each
// thread apart; for a script that no installed font has, that search goes
// through every font) is the dearest part of a page's layout, and one piece
// of a layout step may take a great many of them. Shaped a piece at a time,
// the time they take is known line by line, and the pass can be stopped
// between any two lines: short lines, each of a few words, meet few fonts.
class PageFontPass
{
public:
    // A point in the pass: after a line.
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

    // Reads the page into a document set up as the view's (its text width
    // aside), so that Run lays it out as the view's document would.
    static void Prepare(QTextDocument& document, const QString& page);

    // Lays the document's blocks out, line after line of `lineWidth`, and
    // draws each line, until `stop` says so, the flag is set, or the text ends.
    static Pass Run(const QTextDocument& document, qreal lineWidth, const std::atomic<bool>& cancelled,
                    const Stop& stop, const BlockDone& blockDone = {});
};

} // namespace krax::controls
