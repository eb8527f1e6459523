#pragma once

#include "graphics/Picture.h"

#include <QColor>

namespace krax::graphics {

// Where the drawn lists get the program's selection colours and the pictures
// of their cell checkboxes. Both belong to the application shell, which sits
// above the controls: the shell installs its source at start-up. Until then
// (and in tests that install none) the selection colours are the application
// palette's highlight colours and there are no checkbox pictures, so the lists
// draw a plain box in their place.
class ListboxLookSource
{
public:
    virtual ~ListboxLookSource() = default;

    // The strong selection colour of a focused list in an active window.
    virtual QColor DarkHighlightColor();
    // The selection colour of an unfocused list or an inactive window.
    virtual QColor InactiveHighlightColor();

    // The ticked and unticked cell checkbox at normal and double resolution,
    // each none while it cannot be read.
    virtual PictureRef imgDarkCheckboxCheckedNormal() { return nullptr; }
    virtual PictureRef imgDarkCheckboxCheckedNormal2x() { return nullptr; }
    virtual PictureRef imgDarkCheckboxUnCheckedNormal() { return nullptr; }
    virtual PictureRef imgDarkCheckboxUnCheckedNormal2x() { return nullptr; }

    // The source in force: the installed one, else the palette without pictures.
    static ListboxLookSource& current();
    // Installs a source for the rest of the run; it is not owned and must
    // outlive its use. Null restores the palette source without pictures.
    static void install(ListboxLookSource* source);
};

} // namespace krax::graphics
