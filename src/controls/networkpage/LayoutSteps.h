#pragma once

#include <QBasicTimer>
#include <QObject>

class QTextBlock;
class QTextDocument;

namespace krax::controls {

// Lays a document out as the event loop turns, a step of a few thousand
// characters at a time, in place of the text engine's own steps.
//
// The engine lays out at once only what is seen, then the rest in steps
// that double at each turn of the event loop, up to 200,000 characters
// each: a long page of many paragraphs holds the view's thread for one long
// stretch at the end of each layout (as it is read, and again at each new
// width). Installed in a document's layout, this stops the engine's steps
// and, at each turn while the layout is under way, lays out the next
// kStepCharacters, through the block they end in. The engine goes on past
// that to the place it next rests at (every 2000 px of lines) and, where it
// has already laid out further in one go, to as many characters past its
// last place as it last took: so a step is a few screens of lines, one
// block (a paragraph, a table) larger than that, or, after a relayout down
// to a place far into the page (a new size while it is read there, a jump
// there), as long as the engine's own last step, whatever the page's
// length. A turn where this could not move on (a document whose blocks are
// not laid out in their order) is left to the engine.
//
// The engine reports the size it has laid out so far at the turn after each
// of its layouts, and the view sets its scroll bar's range by it (the
// page's height as the part laid out makes it). Each step would put that
// report off to the turn after the next, and so to the end of the layout:
// so each step has the engine give it at once.
class LayoutSteps : public QObject
{
public:
    static constexpr int kStepCharacters = 4096;

    // Takes over the steps of the document's layout; the layout owns it.
    static void InstallIn(QTextDocument& document);

    // Whether the document's layout has reached its last block.
    static bool LaidOutWhole(const QTextDocument& document);
    // Lays the document out to the end of the block, and no further than the
    // engine must to reach it, and has the engine report the size it reached
    // at once (a view's scroll bar then reaches that far).
    static void LayOutThrough(QTextDocument& document, const QTextBlock& block);

protected:
    // Installed only in its document's layout.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    explicit LayoutSteps(QTextDocument& document, QObject* parent);

    // Lays out the next step; whether the layout moved on.
    bool Step();

    QTextDocument& m_document;
    // A step at each turn of the event loop while the layout is under way.
    QBasicTimer m_turns;
};

} // namespace krax::controls
