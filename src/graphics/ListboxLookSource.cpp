/*
 * Keeps one process-wide pointer to the installed source and answers with a palette-only instance
 * while it is null.
 */
#include "graphics/ListboxLookSource.h"

#include <QGuiApplication>
#include <QPalette>

namespace krax::graphics {
namespace {

ListboxLookSource* installedSource = nullptr;

QPalette applicationPalette()
{
    // Without a GUI application object the cast gives null, and a default palette answers instead.
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::palette()
                                                                        : QPalette();
}

} // namespace

QColor ListboxLookSource::DarkHighlightColor()
{
    return applicationPalette().color(QPalette::Active, QPalette::Highlight);
}

QColor ListboxLookSource::InactiveHighlightColor()
{
    return applicationPalette().color(QPalette::Inactive, QPalette::Highlight);
}

ListboxLookSource& ListboxLookSource::current()
{
    // Built on first use and kept until the program ends, so references to it stay valid.
    static ListboxLookSource paletteOnly;
    return installedSource ? *installedSource : paletteOnly;
}

void ListboxLookSource::install(ListboxLookSource* source)
{
    installedSource = source;
}

} // namespace krax::graphics
