#pragma once

#include <cstddef>

namespace krax::fonts::FontReads {

// How much of the installed fonts the process has read, and on which thread,
// counted as it reads them: the fonts are read once for the run
// (InstalledFonts), each face's tables with them (OpenTypeScripts::TakenBy),
// and never on the interface thread where a thread of their own or the
// thread that rebuilds a page could read them. The tests and the benchmark
// tell from these counts that no question reads a face again, and that the
// interface thread neither reads the fonts nor waits for them.
struct Counts
{
    // The times the installed fonts were read whole: once at most.
    int fonts = 0;
    // The faces whose tables were read, and how many of those on the
    // interface thread.
    int faces = 0;
    int facesOnInterfaceThread = 0;
    // The times the interface thread asked something of the fonts before
    // they were read: it then read them, or waited for the thread reading
    // them.
    int interfaceThreadAskedUnread = 0;
    // The faces read to learn which forms of joined letters they draw
    // (JoiningForms), each once: only where a word of a joined script is
    // drawn from them, or about to be. And how many of those on the
    // interface thread, which finds them read by the thread that rebuilt
    // the page.
    int joiningFaces = 0;
    int joiningFacesOnInterfaceThread = 0;
    // The orders of families sorted for a language (InstalledFonts::
    // FamiliesFor), each once, with the fonts; and how many of those on the
    // interface thread.
    int orders = 0;
    int ordersOnInterfaceThread = 0;
    // The glyphs whose outlines were drawn to tell whether they have any
    // (GlyphOutlines), and the lines and curves drawn of them: the work
    // the faces' outlines cost, which the glyphs sampled of each face bound.
    long long outlineGlyphs = 0;
    long long outlineSegments = 0;
};

Counts SoFar();

// Notes that the fonts are being read whole (InstalledFonts).
void NoteFontsRead();
// Notes that a face's tables are being read, on the calling thread.
void NoteFaceRead();
// Notes that a face is being read for the forms of joined letters, on the
// calling thread.
void NoteJoiningFaceRead();
// Notes that an order of the fonts is being sorted, on the calling thread.
void NoteOrderSorted();
// Notes that a glyph's outline was drawn, of so many lines and curves.
void NoteOutlineDrawn(std::size_t segments);
// Notes that the calling thread asks of the fonts before they are read:
// counted when it is the interface thread.
void NoteAskedUnread();

// Whether the calling thread is the one that runs the application's event
// loop (none before the application object is made).
bool OnInterfaceThread();

} // namespace krax::fonts::FontReads
