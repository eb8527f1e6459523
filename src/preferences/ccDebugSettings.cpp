/*
 * Builds a tabbed panel of check boxes and proxy fields and keeps it in step with the preference
 * store. The constructor makes most check boxes from one table that pairs each with its store key,
 * then adds the proxy controls separately. LoadSettings copies the store into the controls; later
 * changes arrive as Qt signals at handlers that write the changed key back. Both directions share
 * m_assigningValues: while it is set the handlers write nothing, so loading does not echo into the
 * store.
 */
#include "preferences/ccDebugSettings.h"

#include "app/GlobalLocalization.h"
#include "app/ShellFonts.h"
#include "controls/text/TextFieldUndo.h"
#include "foundation/preferences/CorePreferences.h"
#include "preferences/PanelControls.h"
#include "windows/LabelFit.h"

#include <QCheckBox>
#include <QLabel>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QTabWidget>

#include <utility>

namespace krax::preferences {
namespace {

namespace CorePreferences = foundation::CorePreferences;
using PanelControls::MakeLabel;

// LoadSettings and the proxy handlers share these three keys, so a value is read from the same
// place it was written to. The other keys stand in the constructor's table and in the accessors
// that search by key.
const QString kProxyEnabled = QStringLiteral("ProxyEnabled");
const QString kProxyAddress = QStringLiteral("ProxyAddress");
const QString kProxyPort = QStringLiteral("ProxyPort");

// The help text under the proxy check box belongs to the layout and is not translated.
const QString kProxyHelp =
    QStringLiteral("Used when checking for web notices, software updates, reporting bugs, and virtually any "
                   "other time this product needs to connect to the web.");

// Where the tab panel's pages begin in the panel, below the tab bar: the
// design places every control of a tab in panel coordinates.
const QPoint kPageOrigin(22, 37);

// The values serve as indexes into the constructor's list of pages and as positions in the tab
// bar, so their order must match the order in which the titles are added there.
enum Tab
{
    TabGeneral,
    TabAppStore,
    TabErrors,
    TabDebugging,
    TabWeb
};

// The name is part of the lookup key, so changing the string a function passes here cuts that text
// off from its translations. The default text is the English wording.
QString text(const char* name, const char* defaultText, const QString& language)
{
    return app::GlobalLocalization::ConstantText("ccDebugSettings", name, defaultText, language);
}

// Turns panel coordinates into coordinates of a tab page and leaves the size alone: onPage(32, 47,
// 417, 20) gives a 417 by 20 rectangle at (10, 10), since 32 - 22 = 10 and 47 - 37 = 10.
QRect onPage(int left, int top, int width, int height)
{
    return QRect(QPoint(left, top) - kPageOrigin, QSize(width, height));
}

// One check box with its help label below it, as the design lays them out.
struct CheckBoxDesign
{
    Tab tab;
    // The Qt object name of the check box; the accessors do not search by it but by the key.
    const char* name;
    // The preference key, which LoadSettings reads and checkBox_Action writes.
    const char* key;
    // A function instead of a finished text; the constructor calls it with an empty language when
    // it makes the control.
    QString (*caption)(const QString&);
    QRect place;
    // Becomes both the label's object name and its key in m_smallInfo: 12 gives "lblSmallInfo12"
    // and lblSmallInfo(12). It must be unique, because a repeated number would replace the earlier
    // label's entry in the map.
    qint32 helpIndex;
    QString (*help)(const QString&);
    QRect helpPlace;
};

} // namespace

QString ccDebugSettings::kGUI_General(const QString& language)
{
    return text("kGUI_General", "General", language);
}

QString ccDebugSettings::kGUI_AppStore(const QString& language)
{
    return text("kGUI_AppStore", "App Store", language);
}

QString ccDebugSettings::kGUI_Errors(const QString& language)
{
    return text("kGUI_Errors", "Errors", language);
}

QString ccDebugSettings::kGUI_Debugging(const QString& language)
{
    return text("kGUI_Debugging", "Debugging", language);
}

QString ccDebugSettings::kGUI_Web(const QString& language)
{
    return text("kGUI_Web", "Web", language);
}

// The constructor's table stores this function and its Help partner as plain pointers, as it does
// for the other table-driven check boxes, so these functions must stay static and keep this
// signature.
QString ccDebugSettings::kGUI_LiveSearch(const QString& language)
{
    return text("kGUI_LiveSearch", "Live search", language);
}

QString ccDebugSettings::kGUI_LiveSearchHelp(const QString& language)
{
    return text("kGUI_LiveSearchHelp",
                "When searching a list will search live instead of waiting for the enter key to be "
                "pressed.",
                language);
}

QString ccDebugSettings::kGUI_ResolveFileLocationsExtensively(const QString& language)
{
    return text("kGUI_ResolveFileLocationsExtensively", "Resolve file locations extensively", language);
}

QString ccDebugSettings::kGUI_ResolveFileLocationsExtensivelyHelp(const QString& language)
{
    return text("kGUI_ResolveFileLocationsExtensivelyHelp",
                "Will go above and beyond the call of duty when trying to locate files. Will mount "
                "disks, connect to servers, etc. to try and find them.",
                language);
}

QString ccDebugSettings::kGUI_IntialSetupComplete(const QString& language)
{
    return text("kGUI_IntialSetupComplete", "Initial setup complete", language);
}

QString ccDebugSettings::kGUI_IntialSetupCompleteHelp(const QString& language)
{
    return text("kGUI_IntialSetupCompleteHelp",
                "Unchecking this box will prompt the user with the initial setup dialog on the next "
                "restart (non-App Store copies only).",
                language);
}

QString ccDebugSettings::kGUI_DoNotAskRateAgain(const QString& language)
{
    return text("kGUI_DoNotAskRateAgain", "Do not ask to rate product again", language);
}

QString ccDebugSettings::kGUI_DoNotAskRateAgainHelp(const QString& language)
{
    return text("kGUI_DoNotAskRateAgainHelp",
                "Will no longer ask the user to rate the product on the App Store after a period of "
                "time passes.",
                language);
}

QString ccDebugSettings::kGUI_UserHasRatedAppStore(const QString& language)
{
    return text("kGUI_UserHasRatedAppStore", "User has rated this product on App Store", language);
}

QString ccDebugSettings::kGUI_UserHasRatedAppStoreHelp(const QString& language)
{
    return text("kGUI_UserHasRatedAppStoreHelp",
                "If the user has clicked the button to rate this app on the App Store. Enabling this "
                "feature will prevent the prompt from being shown again.",
                language);
}

QString ccDebugSettings::kGUI_AlertUnsupported(const QString& language)
{
    return text("kGUI_AlertUnsupported", "Alert if being run on an unsupported system", language);
}

QString ccDebugSettings::kGUI_AlertUnsupportedHelp(const QString& language)
{
    return text("kGUI_AlertUnsupportedHelp",
                "Will display a warning if the application is being run on an operating system which "
                "is not offically supported.",
                language);
}

QString ccDebugSettings::kGUI_DebuggingMode(const QString& language)
{
    return text("kGUI_DebuggingMode", "Debugging mode", language);
}

QString ccDebugSettings::kGUI_DebuggingModeHelp(const QString& language)
{
    return text("kGUI_DebuggingModeHelp",
                "May require a restart. Will show more errors and log more detail to the system "
                "console and show this panel in Preferences. Additionally, a Debug menu might be "
                "shown.",
                language);
}

QString ccDebugSettings::kGUI_AllowCheckingWebNotices(const QString& language)
{
    return text("kGUI_AllowCheckingWebNotices", "Allow checking for web notices", language);
}

QString ccDebugSettings::kGUI_AllowCheckingWebNoticesHelp(const QString& language)
{
    return text("kGUI_AllowCheckingWebNoticesHelp",
                "Web notices are news items from Tarvio Software's web server that are displayed "
                "in-program as they become available.",
                language);
}

// The help label for this box shows kProxyHelp, so there is no Help function to go with it.
QString ccDebugSettings::kGUI_EnableProxies(const QString& language)
{
    return text("kGUI_EnableProxies", "Enable proxy support for HTTP Sockets", language);
}

QString ccDebugSettings::kGUI_Address(const QString& language)
{
    return text("kGUI_Address", "Address:", language);
}

QString ccDebugSettings::kGUI_Port(const QString& language)
{
    return text("kGUI_Port", "Port:", language);
}

ccDebugSettings::ccDebugSettings(QWidget* parent)
    : ContainerTVX(parent)
    , m_tabs(new QTabWidget(this))
{
    setObjectName(QStringLiteral("ccDebugSettings"));
    // The panel itself takes no keyboard focus; the controls inside it still do.
    setFocusPolicy(Qt::NoFocus);
    resize(kDesignWidth, kDesignHeight);

    m_tabs->setObjectName(QStringLiteral("tabAdvanced"));
    m_tabs->setFont(app::ShellFonts::SystemFont());
    // kPageOrigin depends on this position: the pages begin 2 pixels right of and 31 below (20,
    // 6). Moving the tab panel without changing that constant would shift the controls against the
    // design.
    m_tabs->setGeometry(20, 6, 441, 415);
    // Filled in Tab order, which is what lets pages.at(tab) find the right page below.
    QList<QWidget*> pages;
    for (const auto& title :
         {kGUI_General({}), kGUI_AppStore({}), kGUI_Errors({}), kGUI_Debugging({}), kGUI_Web({})}) {
        auto* page = new QWidget(m_tabs);
        m_tabs->addTab(page, title);
        pages.append(page);
    }
    m_tabs->setCurrentIndex(TabGeneral);

    // In the order the store is read when loading; on each tab from top to bottom.
    const CheckBoxDesign designs[] = {
        {TabGeneral, "chkEnableLiveSearch", "EnableLiveSearch", kGUI_LiveSearch, onPage(32, 47, 417, 20), 0,
         kGUI_LiveSearchHelp, onPage(52, 71, 397, 28)},
        {TabGeneral, "chkResolveFileLocationsExtensively", "ResolveFileLocationsExtensively",
         kGUI_ResolveFileLocationsExtensively, onPage(32, 103, 417, 20), 1,
         kGUI_ResolveFileLocationsExtensivelyHelp, onPage(52, 127, 397, 28)},
        {TabGeneral, "chkCompletedInitialSetup", "CompletedInitialSetup", kGUI_IntialSetupComplete,
         onPage(32, 159, 417, 20), 2, kGUI_IntialSetupCompleteHelp, onPage(52, 183, 397, 28)},
        {TabWeb, "chkWebNoticesCheckEnabled", "WebNoticesCheckEnabled", kGUI_AllowCheckingWebNotices,
         onPage(32, 47, 417, 20), 3, kGUI_AllowCheckingWebNoticesHelp, onPage(53, 71, 396, 28)},
        {TabAppStore, "chkAppStoreRateDontAskAgain", "AppStoreRateDontAskAgain", kGUI_DoNotAskRateAgain,
         onPage(32, 47, 417, 20), 5, kGUI_DoNotAskRateAgainHelp, onPage(52, 71, 397, 28)},
        {TabAppStore, "chkAppStoreRateHasRated", "AppStoreRateHasRated", kGUI_UserHasRatedAppStore,
         onPage(32, 103, 417, 20), 6, kGUI_UserHasRatedAppStoreHelp, onPage(52, 127, 397, 28)},
        {TabErrors, "chkShowUnsupportedWarning", "ShowUnsupportedWarning", kGUI_AlertUnsupported,
         onPage(32, 47, 416, 20), 12, kGUI_AlertUnsupportedHelp, onPage(52, 71, 396, 28)},
        {TabDebugging, "chkShowDebugMenu", "ShowDebugMenu", kGUI_DebuggingMode, onPage(32, 47, 417, 20), 13,
         kGUI_DebuggingModeHelp, onPage(52, 71, 397, 42)},
    };
    const QFont smallFont = app::ShellFonts::SmallSystemFont();
    // Made tab by tab, so that the focus moves down each tab.
    for (const Tab tab : {TabGeneral, TabAppStore, TabErrors, TabDebugging, TabWeb}) {
        QWidget& page = *pages.at(tab);
        // The whole table is scanned once per tab, and boxes join m_settings as they are made.
        // LoadSettings therefore goes through them tab by tab: WebNoticesCheckEnabled is fourth in
        // the table but last in m_settings.
        for (const CheckBoxDesign& design : designs) {
            if (design.tab != tab)
                continue;
            QCheckBox* box = PanelControls::MakeCheckBox(page, QLatin1String(design.name), design.caption({}),
                                                         design.place);
            m_smallInfo.insert(design.helpIndex,
                               MakeLabel(page, QStringLiteral("lblSmallInfo%1").arg(design.helpIndex),
                                         design.help({}), smallFont, design.helpPlace, Qt::AlignLeft, true));
            // Only boxes recorded here are loaded by the loop in LoadSettings, connected to
            // checkBox_Action and found by checkBoxFor.
            m_settings.append(Setting{box, QLatin1String(design.key)});
        }
    }
    // Bound only now, so that making the controls writes nothing.
    for (const Setting& setting : std::as_const(m_settings))
        connect(setting.box, &QCheckBox::toggled, this, [this, setting] { checkBox_Action(setting); });

    QWidget& web = *pages.at(TabWeb);
    // Kept out of m_settings because toggling it must also enable or disable the two fields, so it
    // has its own handler and its own line in LoadSettings.
    m_enableProxy = PanelControls::MakeCheckBox(web, QStringLiteral("chkEnableProxy"), kGUI_EnableProxies({}),
                                                onPage(32, 103, 417, 20));
    m_smallInfo.insert(14, MakeLabel(web, QStringLiteral("lblSmallInfo14"), kProxyHelp, smallFont,
                                     onPage(53, 127, 396, 28), Qt::AlignLeft, true));
    const QFont systemFont = app::ShellFonts::SystemFont();
    // Right-aligned so that the caption ends next to its field: the label spans 53 to 113 and the
    // address field starts at 121, a gap of 8. The port label ends at 383 and its field starts at
    // 391, the same gap. Both labels sit 3 pixels lower than the fields.
    m_bigInfo.insert(2, MakeLabel(web, QStringLiteral("lblBigInfo2"), kGUI_Address({}), systemFont,
                                  onPage(53, 170, 60, 17), Qt::AlignRight, false));
    const auto makeField = [&web, &systemFont](const QString& name, const QRect& place) {
        auto* field = new controls::TextFieldUndo(&web);
        field->setObjectName(name);
        field->setFont(systemFont);
        field->setGeometry(place);
        // Matches the unchecked proxy box. Qt emits toggled only when the state changes, so if the
        // stored setting is false, loading never runs the handler and this initial state is what
        // keeps the fields disabled.
        field->setEnabled(false);
        return field;
    };
    m_proxyAddress = makeField(QStringLiteral("txtProxyAddress"), onPage(121, 167, 217, 22));
    m_bigInfo.insert(3, MakeLabel(web, QStringLiteral("lblBigInfo3"), kGUI_Port({}), systemFont,
                                  onPage(350, 170, 33, 17), Qt::AlignRight, false));
    m_proxyPort = makeField(QStringLiteral("txtProxyPort"), onPage(391, 167, 58, 22));
    // Digits only, at most six of them.
    m_proxyPort->setMaxLength(6);
    // The pattern also accepts no digits, so the field can be emptied, which is how its key gets
    // removed. The port field is the validator's parent and deletes it.
    m_proxyPort->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,6}")), m_proxyPort));
    // Connected after both fields exist, because the handler uses both pointers, and after their
    // setup, so that setup stores nothing.
    connect(m_enableProxy, &QCheckBox::toggled, this, &ccDebugSettings::chkEnableProxy_Action);
    connect(m_proxyAddress, &controls::TextFieldUndo::textChange, this,
            &ccDebugSettings::txtProxyAddress_TextChange);
    connect(m_proxyPort, &controls::TextFieldUndo::textChange, this,
            &ccDebugSettings::txtProxyPort_TextChange);

    // Some fonts need more lines for the help texts than the design allows
    // for; each tab has room below its controls.
    for (QWidget* page : std::as_const(pages))
        windows::LabelFit::FitLabelsToText(*page);
}

// Finds a box by exact, case-sensitive comparison with its store key. The list holds eight
// entries, so a linear search is enough.
QCheckBox* ccDebugSettings::checkBoxFor(const QString& key) const
{
    for (const Setting& setting : m_settings) {
        if (setting.key == key)
            return setting.box;
    }
    // Reached for a key that is not in the constructor's table, which includes the proxy box's
    // "ProxyEnabled".
    return nullptr;
}

// This accessor and the seven below repeat a key from the constructor's table. If a key changes
// there but not here, the accessor returns null.
QCheckBox* ccDebugSettings::chkEnableLiveSearch() const
{
    return checkBoxFor(QStringLiteral("EnableLiveSearch"));
}

QCheckBox* ccDebugSettings::chkAppStoreRateDontAskAgain() const
{
    return checkBoxFor(QStringLiteral("AppStoreRateDontAskAgain"));
}

QCheckBox* ccDebugSettings::chkAppStoreRateHasRated() const
{
    return checkBoxFor(QStringLiteral("AppStoreRateHasRated"));
}

QCheckBox* ccDebugSettings::chkResolveFileLocationsExtensively() const
{
    return checkBoxFor(QStringLiteral("ResolveFileLocationsExtensively"));
}

QCheckBox* ccDebugSettings::chkShowUnsupportedWarning() const
{
    return checkBoxFor(QStringLiteral("ShowUnsupportedWarning"));
}

QCheckBox* ccDebugSettings::chkCompletedInitialSetup() const
{
    return checkBoxFor(QStringLiteral("CompletedInitialSetup"));
}

QCheckBox* ccDebugSettings::chkShowDebugMenu() const
{
    return checkBoxFor(QStringLiteral("ShowDebugMenu"));
}

QCheckBox* ccDebugSettings::chkWebNoticesCheckEnabled() const
{
    return checkBoxFor(QStringLiteral("WebNoticesCheckEnabled"));
}

// Sets each control from its key. Qt's change signals still fire while this runs, so the handlers
// are called, but the flag keeps them from writing.
void ccDebugSettings::LoadSettings()
{
    // The earlier value is restored at the end instead of plain false, so a caller that set the
    // flag through SetAssigningValues still finds it set afterwards.
    const bool wasAssigning = m_assigningValues;
    m_assigningValues = true;

    for (const Setting& setting : std::as_const(m_settings))
        setting.box->setChecked(CorePreferences::GetPrefsBoolValue(setting.key));
    // If this changes the box, chkEnableProxy_Action runs at once and sets the enabled state of
    // the two fields before their texts are filled in.
    m_enableProxy->setChecked(CorePreferences::GetPrefsBoolValue(kProxyEnabled));
    m_proxyAddress->setText(CorePreferences::GetPrefsStrValue(kProxyAddress));
    // Read as a number, although txtProxyPort_TextChange stores text. The cast drops any fraction,
    // so 8080.5 shows as "8080", and a value of 0 shows as "0", not as an empty field.
    m_proxyPort->setText(QString::number(qint64(CorePreferences::GetPrefsNumberValue(kProxyPort))));

    m_assigningValues = wasAssigning;
}

void ccDebugSettings::Open()
{
    // Puts the height back to the design's 441 and keeps the current width.
    resize(width(), kDesignHeight);
}

// Serves all boxes in m_settings. Each connection holds its own copy of the Setting, so the right
// key arrives here without looking at the signal's sender.
void ccDebugSettings::checkBox_Action(const Setting& setting)
{
    if (m_assigningValues)
        return;
    // Writes a real Boolean, which LoadSettings reads back with GetPrefsBoolValue.
    CorePreferences::SetPrefsValue(setting.key, setting.box->isChecked(), false);
}

void ccDebugSettings::chkEnableProxy_Action()
{
    // Enabling follows the box even while loading.
    const bool enabled = m_enableProxy->isChecked();
    // Unchecking the box only disables the fields. Their text and stored keys stay, so checking it
    // again brings back the same address and port.
    m_proxyAddress->setEnabled(enabled);
    m_proxyPort->setEnabled(enabled);
    if (m_assigningValues)
        return;
    CorePreferences::SetPrefsValue(kProxyEnabled, enabled, false);
}

void ccDebugSettings::txtProxyAddress_TextChange()
{
    // Without this test LoadSettings would write back the address it has just read.
    if (m_assigningValues)
        return;
    // Empty text removes the key.
    CorePreferences::SetPrefsValue(kProxyAddress, m_proxyAddress->text());
}

void ccDebugSettings::txtProxyPort_TextChange()
{
    // Here the guard also protects the stored form: LoadSettings shows the port as a whole number,
    // and without the guard that text would overwrite what the store holds.
    if (m_assigningValues)
        return;
    // Stored exactly as typed, even when it is no usable port: the socket
    // decides at connection time whether the stored value makes a proxy.
    // Empty text removes the key.
    CorePreferences::SetPrefsValue(kProxyPort, m_proxyPort->text());
}

} // namespace krax::preferences
