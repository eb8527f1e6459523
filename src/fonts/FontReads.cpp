/*
 * Keeps process-wide tallies of font work, which several threads may add to without a lock. The
 * notes of faces, joining faces and orders raise a total, then a second count when the calling
 * thread is the interface thread. SoFar copies the tallies out; nothing sets them back, so the
 * cost of one piece of work is the difference between two copies.
 */
#include "fonts/FontReads.h"

#include <QCoreApplication>
#include <QThread>

#include <atomic>

namespace krax::fonts::FontReads {
namespace {

// Counts only: nothing the program does depends on them.
std::atomic<int> g_fonts = 0;
std::atomic<int> g_faces = 0;
std::atomic<int> g_facesOnInterfaceThread = 0;
std::atomic<int> g_interfaceThreadAskedUnread = 0;
std::atomic<int> g_joiningFaces = 0;
std::atomic<int> g_joiningFacesOnInterfaceThread = 0;
std::atomic<int> g_orders = 0;
std::atomic<int> g_ordersOnInterfaceThread = 0;
std::atomic<long long> g_outlineGlyphs = 0;
std::atomic<long long> g_outlineSegments = 0;

} // namespace

Counts SoFar()
{
    // Filled by position, so the order must match the fields of Counts. Each count is loaded on
    // its own: a note made meanwhile may show in one and not in another.
    return {g_fonts.load(),
            g_faces.load(),
            g_facesOnInterfaceThread.load(),
            g_interfaceThreadAskedUnread.load(),
            g_joiningFaces.load(),
            g_joiningFacesOnInterfaceThread.load(),
            g_orders.load(),
            g_ordersOnInterfaceThread.load(),
            g_outlineGlyphs.load(),
            g_outlineSegments.load()};
}

void NoteFontsRead()
{
    ++g_fonts;
}

void NoteFaceRead()
{
    ++g_faces;
    if (OnInterfaceThread())
        ++g_facesOnInterfaceThread;
}

void NoteJoiningFaceRead()
{
    ++g_joiningFaces;
    if (OnInterfaceThread())
        ++g_joiningFacesOnInterfaceThread;
}

void NoteOrderSorted()
{
    ++g_orders;
    if (OnInterfaceThread())
        ++g_ordersOnInterfaceThread;
}

void NoteOutlineDrawn(std::size_t segments)
{
    ++g_outlineGlyphs;
    g_outlineSegments += static_cast<long long>(segments);
}

void NoteAskedUnread()
{
    if (OnInterfaceThread())
        ++g_interfaceThreadAskedUnread;
}

bool OnInterfaceThread()
{
    const QCoreApplication* const application = QCoreApplication::instance();
    // False while there is no application object, so work done before then adds to the totals
    // alone.
    return application && QThread::currentThread() == application->thread();
}

} // namespace krax::fonts::FontReads
