#include "controls/networkpage/NetworkViewLayout.h"

#include "controls/networkpage/BlankPictures.h"

#include <QTextDocument>
#include <QUrl>

namespace krax::controls {

void NetworkViewLayout::SetUp(QTextDocument& document) const
{
    // Nothing a page names is looked for: each resource is a blank pixel.
    document.setResourceProvider([](const QUrl&) { return BlankPictures::NothingShown(); });
    BlankPictures::InstallIn(document);
    document.setDefaultFont(font);
    document.setDefaultStyleSheet(styleSheet);
    document.setDefaultTextOption(textOption);
    document.setDocumentMargin(documentMargin);
    document.setTextWidth(textWidth);
}

} // namespace krax::controls
