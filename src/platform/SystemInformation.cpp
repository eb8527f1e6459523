#include "platform/SystemInformation.h"

#include <QSysInfo>

namespace krax::platform::SystemInformation {

QString OSName()
{
    const QString product = QSysInfo::productType();
    return product.isEmpty() || product == QStringLiteral("unknown") ? QSysInfo::kernelType() : product;
}

QString OSVersionString()
{
    const QString version = QSysInfo::productVersion();
    return version.isEmpty() || version == QStringLiteral("unknown") ? QSysInfo::kernelVersion() : version;
}

} // namespace krax::platform::SystemInformation
