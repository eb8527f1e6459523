#include "controls/networkpage/NetworkPageStyle.h"

#include "platform/InstalledFonts.h"

namespace krax::controls {

QString NetworkPageStyle::Monospaced()
{
    const QString family = platform::InstalledFonts::MonospacedFamily();
    if (family.isEmpty())
        return {};
    QString quoted = family;
    quoted.replace(u'\\', QStringLiteral("\\\\")).replace(u'"', QStringLiteral("\\\""));
    return QStringLiteral("pre, code, tt { font-family: \"") + quoted + QStringLiteral("\" }\n");
}

} // namespace krax::controls
