#pragma once

#include <QString>

namespace krax::controls {

// The style every page from the network is drawn in beneath its own: the
// families of no language that the installed fonts give (InstalledFonts),
// in which the page's text is laid out and its cost counted (LayoutBudget,
// FontlessText). The family the text engine gives text follows the user's
// language, and what a page costs and how it is drawn would follow it too.
//
// Read where the page is rebuilt, and carried with the page to the view
// that shows it: the interface thread never reads the fonts, nor waits for
// them, to set a view up.
class NetworkPageStyle
{
public:
    // Nothing known of the fonts: the view's own font, no style sheet.
    NetworkPageStyle() = default;

    // As the installed fonts give it: reads them, or waits for them, where
    // they are not read yet.
    static NetworkPageStyle Installed();

    // The default family, which the page's text is drawn in; empty when the fonts
    // cannot be read.
    const QString& Family() const { return m_family; }
    // The style sheet that has monospaced text drawn in the monospaced
    // family, as the rest is in the default one; empty when the fonts
    // cannot be read.
    QString StyleSheet() const;

    bool operator==(const NetworkPageStyle&) const = default;

private:
    QString m_family;
    QString m_monospaced;
};

} // namespace krax::controls
