#pragma once

#include "controls/networkpage/NetworkPageStyle.h"
#include "fonts/InstalledFonts.h"

#include <QFont>
#include <QGuiApplication>
#include <QTextDocument>

namespace krax::test {

// A document as the network view has it: in the default family of no
// language, at the program's size, with the view's style sheet, its
// monospaced text in the monospaced family of no language.
inline void setUpAsTheNetworkView(QTextDocument& document)
{
    QFont font = QGuiApplication::font();
    font.setFamilies({fonts::InstalledFonts::DefaultFamily()});
    document.setDefaultFont(font);
    document.setDefaultStyleSheet(controls::NetworkPageStyle::Installed().StyleSheet());
    document.setTextWidth(600);
}

} // namespace krax::test
