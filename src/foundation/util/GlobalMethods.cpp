#include "foundation/util/GlobalMethods.h"

#include "foundation/files/Bundle.h"
#include "foundation/preferences/CoreFoundationExtension.h"
#include "foundation/preferences/CorePreferences.h"
#include "foundation/preferences/VariantConversion.h"
#include "foundation/util/GlobalMethodsTesting.h"
#include "foundation/util/UniversalExtension.h"
#include "platform/AppIdentity.h"
#include "platform/ProcessEnd.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QThread>

#include <limits>
#include <utility>

namespace krax::foundation::GlobalMethods {
namespace {

// The packed version that this host reports: newer than any version a caller
// names, since Linux counts as a current, supported system.
constexpr qint32 kCurrentSystemVersion = std::numeric_limits<qint32>::max();
constexpr qint32 kNewestUnsupportedVersion = 0x105F;

// What tests made the system-version query answer, when they did.
std::optional<std::optional<qint32>>& systemVersionOverride()
{
    static std::optional<std::optional<qint32>> answer;
    return answer;
}

// The packed system version, or none when the system does not report it.
std::optional<qint32> systemVersion()
{
    if (const std::optional<std::optional<qint32>>& answer = systemVersionOverride())
        return *answer;
    return kCurrentSystemVersion;
}

std::optional<QRandomGenerator>& masterRandomSlot()
{
    // Released by the static destructors when the program ends.
    static std::optional<QRandomGenerator> generator;
    return generator;
}

} // namespace

bool CBool(const QString& text)
{
    // No trimming: " false" is not the word false.
    if (text.isEmpty())
        return false;
    for (const char* word : {"false", "no", "off"}) {
        if (text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0)
            return false;
    }
    // Only a text that is a number in full counts as zero ("0", "0.0", "-0"): a word such as
    // "maybe" reads as 0 by the leading-number rule, yet it is true.
    bool isNumber = false;
    const double value = text.toDouble(&isNumber);
    return !(isNumber && value == 0 && text.trimmed().size() == text.size());
}

bool CBool(double value)
{
    return value != 0;
}

bool CBool(const Variant& value)
{
    switch (value.kind()) {
    case Variant::Kind::Boolean:
        return *value.as<bool>();
    case Variant::Kind::Int32:
    case Variant::Kind::Int64:
    case Variant::Kind::Single:
    case Variant::Kind::Double:
    case Variant::Kind::Currency:
        // Numeric by kind, whatever its text looks like: a NaN is not zero.
        return CBool(VariantConversion::readAsNumber(value).value_or(0));
    default:
        break;
    }
    const std::optional<QString> text = VariantConversion::textForm(value);
    return text ? CBool(*text) : false;
}

qint32 CompareVersions(const QString& first, const QString& second)
{
    QList<qint32> left = UniversalExtension::SplitIntegerArrayTVX(first, QStringLiteral("."));
    QList<qint32> right = UniversalExtension::SplitIntegerArrayTVX(second, QStringLiteral("."));
    left.resize(3);
    right.resize(3);
    for (qsizetype index = 0; index < 3; ++index) {
        if (left[index] != right[index])
            return left[index] > right[index] ? 1 : -1;
    }
    return 0;
}

bool IsAtLeastOS(qint32 packedVersion)
{
    const std::optional<qint32> version = systemVersion();
    return version && *version >= packedVersion;
}

bool IsSupportedOnOS()
{
    const std::optional<qint32> version = systemVersion();
    return version && *version > kNewestUnsupportedVersion;
}

bool DebuggingEnabledTVX()
{
    // May run before the store has loaded; it then answers false and leaves an empty defaults
    // table, which loading replaces.
    CorePreferences::EnsurePreferenceDefaults();
    return CorePreferences::GetPrefsBoolValue(QStringLiteral("ShowDebugMenu"));
}

qint32 GetMenuBarHeight()
{
    const QScreen* screen = qobject_cast<QGuiApplication*>(QCoreApplication::instance())
                                ? QGuiApplication::primaryScreen()
                                : nullptr;
    if (!screen)
        return 0;
    return qMax(0, screen->availableGeometry().top() - screen->geometry().top());
}

void ForceQuit(int status)
{
    // Telling the event loop to stop ends the program only once the loop runs. A start-up failure
    // can come before that, and its caller goes on as if the program had ended; so without a
    // running loop the process ends here.
    if (QCoreApplication::instance() && QThread::currentThread()->loopLevel() > 0) {
        QCoreApplication::exit(status);
        return;
    }
    platform::ProcessEnd::Exit(status);
}

qint32 Win32FixFontSize(const QString& fontName, qint32 size)
{
    Q_UNUSED(fontName);
    return size;
}

QRandomGenerator* MasterRandom()
{
    std::optional<QRandomGenerator>& generator = masterRandomSlot();
    return generator ? &*generator : nullptr;
}

void SetMasterRandom(std::optional<QRandomGenerator> generator)
{
    masterRandomSlot() = std::move(generator);
}

qint32 InRange(QRandomGenerator& generator, qint32 low, qint32 high)
{
    if (low > high)
        std::swap(low, high);
    // bounded() leaves out its upper bound; 64 bits hold high + 1 for any 32-bit high.
    return qint32(generator.bounded(qint64(low), qint64(high) + 1));
}

QString GetBundleName()
{
    const QString fallback = platform::AppIdentity::programName();
    const std::optional<Bundle> bundle = Bundle::main();
    if (!bundle)
        return fallback;
    const platform::PlistValue name = bundle->valueForInfoDictionaryKey(Bundle::kNameKey);
    if (name.isNull())
        return fallback;
    return CoreFoundationExtension::ToStringTVX(name, {}, false, false);
}

namespace testing {

void setSystemVersion(std::optional<qint32> packedVersion)
{
    systemVersionOverride().emplace(packedVersion);
}

void useRealSystemVersion()
{
    systemVersionOverride().reset();
}

} // namespace testing

} // namespace krax::foundation::GlobalMethods
