/*
 * Fetches two families from the installed fonts and turns the monospaced one into a style rule, or
 * into an empty sheet when none is known.
 */
#include "controls/networkpage/NetworkPageStyle.h"

#include "fonts/InstalledFonts.h"

namespace krax::controls {

NetworkPageStyle NetworkPageStyle::Installed()
{
    NetworkPageStyle style;
    style.m_family = fonts::InstalledFonts::DefaultFamily();
    style.m_monospaced = fonts::InstalledFonts::MonospacedFamily();
    return style;
}

QString NetworkPageStyle::StyleSheet() const
{
    if (m_monospaced.isEmpty())
        return {};
    QString quoted = m_monospaced;
    // Backslashes go first: doubled after the quotes, they would undo the escape before each
    // quote.
    quoted.replace(u'\\', QStringLiteral("\\\\")).replace(u'"', QStringLiteral("\\\""));
    return QStringLiteral("pre, code, tt { font-family: \"") + quoted + QStringLiteral("\" }\n");
}

} // namespace krax::controls
