/*
 * Readies a text document to lay out a network page with blank resources and the view's own
 * settings, and builds the rule that sets monospaced text in the installed monospaced family.
 */
#include "controls/networkpage/NetworkViewLayout.h"

#include "controls/networkpage/BlankPictures.h"
#include "platform/InstalledFonts.h"

#include <QTextDocument>
#include <QUrl>

namespace krax::controls {

void NetworkViewLayout::SetUp(QTextDocument& document) const
{
    // Nothing a page names is looked for: each resource is a blank pixel.
    document.setResourceProvider([](const QUrl&) { return BlankPictures::NothingShown(); });
    BlankPictures::InstallIn(document);
    document.setDefaultFont(font);
    // Qt applies a default style sheet only to HTML set afterwards, so SetUp has to run before the
    // page is loaded.
    document.setDefaultStyleSheet(styleSheet);
    document.setDefaultTextOption(textOption);
    document.setDocumentMargin(documentMargin);
    document.setTextWidth(textWidth);
}

QString NetworkViewLayout::MonospacedStyle()
{
    const QString family = platform::InstalledFonts::MonospacedFamily();
    if (family.isEmpty())
        return {};
    QString quoted = family;
    // A family A"B is written A\"B, so that its quote does not end the CSS string.
    quoted.replace(u'\\', QStringLiteral("\\\\")).replace(u'"', QStringLiteral("\\\""));
    return QStringLiteral("pre, code, tt { font-family: \"") + quoted + QStringLiteral("\" }\n");
}

} // namespace krax::controls
