/*
 * Drives the debug settings panel through its widgets and compares what it shows with what the
 * preferences file holds. Values travel both ways: storeBefore() puts them in the file for
 * LoadSettings() to show, and clicks or keystrokes on the panel must be readable through onDisk()
 * straight afterwards. One table of check boxes serves the tests of defaults, writing and loading.
 * The remaining tests cover the proxy fields, the flag that holds back writing, the captions with
 * their translations, and whether the labels fit.
 */
#include "preferences/ccDebugSettings.h"

#include "PreferencesTestSupport.h"
#include "ScopedApplicationFont.h"
#include "controls/text/TextFieldUndo.h"

#include <QCheckBox>
#include <QTabWidget>
#include <QTest>

#include <functional>

using krax::platform::PlistValue;
using krax::preferences::ccDebugSettings;

namespace {

// Ties a check box to its preference key, to its state when the key is absent, and to the index of
// the tab it must be on.
struct CheckBoxCase
{
    const char* key;
    // Holds a pointer to the panel's accessor, so the same row can be applied to whichever panel a
    // test has made.
    std::function<QCheckBox*(const ccDebugSettings&)> box;
    bool checkedWhenMissing;
    int tab;
};

// A row added here is covered by the default, write and load tests at once; its default decides
// which value the load test stores.
const QList<CheckBoxCase> kCheckBoxes{
    {"EnableLiveSearch", &ccDebugSettings::chkEnableLiveSearch, true, 0},
    {"ResolveFileLocationsExtensively", &ccDebugSettings::chkResolveFileLocationsExtensively, false, 0},
    {"CompletedInitialSetup", &ccDebugSettings::chkCompletedInitialSetup, false, 0},
    {"AppStoreRateDontAskAgain", &ccDebugSettings::chkAppStoreRateDontAskAgain, false, 1},
    {"AppStoreRateHasRated", &ccDebugSettings::chkAppStoreRateHasRated, false, 1},
    {"ShowUnsupportedWarning", &ccDebugSettings::chkShowUnsupportedWarning, true, 2},
    {"ShowDebugMenu", &ccDebugSettings::chkShowDebugMenu, false, 3},
    {"WebNoticesCheckEnabled", &ccDebugSettings::chkWebNoticesCheckEnabled, true, 4},
    {"ProxyEnabled", &ccDebugSettings::chkEnableProxy, false, 4},
};

class ccDebugSettingsTest : public krax::test::PreferencesFileTest
{
protected:
    // A panel as the Preferences window has it: made, then loaded.
    static std::unique_ptr<ccDebugSettings> loadedPanel()
    {
        // Making the panel and loading it are separate steps: the stored values are read only by
        // LoadSettings().
        auto panel = std::make_unique<ccDebugSettings>();
        panel->LoadSettings();
        return panel;
    }

    // Types into the field as the user would, one key at a time.
    static void type(krax::controls::TextFieldUndo& field, const QString& text)
    {
        // Text goes in at the cursor and joins what the field already holds, so a test that wants
        // only its own text calls clear() first.
        field.setFocus();
        QTest::keyClicks(&field, text);
    }
    static void clear(krax::controls::TextFieldUndo& field)
    {
        // Selecting everything first lets one Backspace empty the field in a single edit, without
        // passing through shorter texts.
        field.selectAll();
        QTest::keyClick(&field, Qt::Key_Backspace);
    }
};

} // namespace

TEST_F(ccDebugSettingsTest, AnEmptyStoreShowsTheDefaultsAndLoadingWritesNothing)
{
    // Without a file this is empty, so a load that created one with any content would be noticed
    // as well.
    const QByteArray before = fileBytes();
    const auto panel = loadedPanel();
    for (const CheckBoxCase& c : kCheckBoxes)
        EXPECT_EQ(c.box(*panel)->isChecked(), c.checkedWhenMissing) << c.key;
    EXPECT_EQ(panel->txtProxyAddress()->text(), "");
    // The 80 is only shown: the unchanged file below proves that the default is not stored.
    EXPECT_EQ(panel->txtProxyPort()->text(), "80");
    EXPECT_FALSE(panel->txtProxyAddress()->isEnabled());
    EXPECT_FALSE(panel->txtProxyPort()->isEnabled());
    EXPECT_EQ(fileBytes(), before);
    EXPECT_EQ(panel->tabAdvanced()->currentIndex(), 0);
}

TEST_F(ccDebugSettingsTest, EveryCheckBoxWritesItsKeyAsABooleanTheMomentItChanges)
{
    const auto panel = loadedPanel();
    for (const CheckBoxCase& c : kCheckBoxes) {
        SCOPED_TRACE(c.key);
        QCheckBox& box = *c.box(*panel);
        panel->tabAdvanced()->setCurrentIndex(c.tab);
        // isVisibleTo() asks whether the box would show if its page did, so the panel need not be
        // shown for this.
        EXPECT_TRUE(box.isVisibleTo(panel->tabAdvanced()->currentWidget())) << "not on its tab";
        // Two clicks store both values and end at the loaded state. A box that starts checked
        // stores false and then true: going back to the default must still leave a boolean, not
        // remove the key.
        for (int click = 0; click < 2; ++click) {
            box.click();
            // Read from the file with no event loop run in between, so the write must be complete
            // when click() returns.
            const PlistValue stored = onDisk(QString::fromLatin1(c.key));
            ASSERT_EQ(stored.type(), PLIST_BOOLEAN);
            EXPECT_EQ(stored.toBool(), box.isChecked());
        }
    }
}

TEST_F(ccDebugSettingsTest, StoredValuesAreLoadedAndTheProxyBoxEnablesItsFields)
{
    // Each key gets the opposite of its default, so a box that ignored the store would fail.
    // ProxyEnabled becomes true this way, which is why the proxy fields are expected to be
    // enabled.
    for (const CheckBoxCase& c : kCheckBoxes)
        storeBefore(QString::fromLatin1(c.key), PlistValue::boolean(!c.checkedWhenMissing));
    storeBefore("ProxyAddress", PlistValue::string("proxy.example"));
    storeBefore("ProxyPort", PlistValue::string("0080"));
    const QByteArray before = fileBytes();

    const auto panel = loadedPanel();
    for (const CheckBoxCase& c : kCheckBoxes)
        EXPECT_EQ(c.box(*panel)->isChecked(), !c.checkedWhenMissing) << c.key;
    EXPECT_EQ(panel->txtProxyAddress()->text(), "proxy.example");
    // The stored "0080" is shown as the number 80, and the comparison of the file below makes sure
    // that the shorter form is not written back.
    EXPECT_EQ(panel->txtProxyPort()->text(), "80");
    EXPECT_TRUE(panel->txtProxyAddress()->isEnabled());
    EXPECT_TRUE(panel->txtProxyPort()->isEnabled());
    EXPECT_EQ(fileBytes(), before);

    // Unchecking disables both fields and keeps what they stored.
    panel->chkEnableProxy()->click();
    EXPECT_FALSE(panel->txtProxyAddress()->isEnabled());
    EXPECT_FALSE(panel->txtProxyPort()->isEnabled());
    EXPECT_EQ(onDisk("ProxyAddress").toString(), "proxy.example");
    // Still the text as stored, not the "80" in the field: disabling the fields must not save what
    // they show.
    EXPECT_EQ(onDisk("ProxyPort").toString(), "0080");
}

TEST_F(ccDebugSettingsTest, LoadingLeavesTheAssigningFlagAsItWas)
{
    ccDebugSettings panel;
    // Set before loading, because LoadSettings() has to put back the value it found. If it simply
    // ended with false, the clicks below would be written.
    panel.SetAssigningValues(true);
    panel.LoadSettings();
    EXPECT_TRUE(panel.AssigningValues());
    // While the flag is set nothing is written, but the proxy box still enables its fields.
    panel.chkShowDebugMenu()->click();
    panel.chkEnableProxy()->click();
    // The store began empty, so a missing key means that the click wrote nothing, not even false.
    EXPECT_TRUE(onDisk("ShowDebugMenu").isNull());
    EXPECT_TRUE(onDisk("ProxyEnabled").isNull());
    EXPECT_TRUE(panel.txtProxyPort()->isEnabled());
}

TEST_F(ccDebugSettingsTest, TheProxyFieldsWriteTextAtEveryKeyAndAnEmptyFieldRemovesItsKey)
{
    const auto panel = loadedPanel();
    panel->show();
    panel->tabAdvanced()->setCurrentIndex(4);
    // With nothing stored the proxy is off and its fields are disabled, and a disabled field takes
    // no keys.
    panel->chkEnableProxy()->click();

    auto& address = *panel->txtProxyAddress();
    type(address, "pr");
    EXPECT_EQ(onDisk("ProxyAddress").type(), PLIST_STRING);
    EXPECT_EQ(onDisk("ProxyAddress").toString(), "pr");
    clear(address);
    EXPECT_TRUE(onDisk("ProxyAddress").isNull());

    auto& port = *panel->txtProxyPort();
    // The field shows the default 80 at this point; left there, it would mix with the digits typed
    // next.
    clear(port);
    EXPECT_TRUE(onDisk("ProxyPort").isNull());
    QStringList seen;
    for (const QChar digit : QStringLiteral("8080")) {
        type(port, digit);
        ASSERT_EQ(onDisk("ProxyPort").type(), PLIST_STRING);
        seen << onDisk("ProxyPort").toString();
    }
    EXPECT_EQ(seen, QStringList({"8", "80", "808", "8080"}));

    // Digits only, six at most.
    type(port, "x12345");
    // From "8080" the x is refused, 1 and 2 fill the field to six digits, and 3, 4 and 5 no longer
    // fit.
    EXPECT_EQ(port.text(), "808012");
}

TEST_F(ccDebugSettingsTest, APortIsStoredAsTypedWhateverItsValueAndShownAgainAsItsNumber)
{
    // Pairs the keys typed with what a new panel shows. An empty field leaves no key and so comes
    // back as 80, while "000" is a stored value and comes back as 0.
    struct PortCase
    {
        QString typed;
        QString shownNextTime;
    };
    // Whether a value makes a usable port is decided by the socket, not the field.
    const QList<PortCase> cases{
        {"", "80"},         {"0", "0"},         {"000", "0"},         {"8080", "8080"},
        {"65536", "65536"}, {"70000", "70000"}, {"999999", "999999"},
    };
    for (const PortCase& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        {
            // This panel is gone before the next one is made at the end of the loop, so the text
            // shown there can only come from the store.
            const auto panel = loadedPanel();
            panel->show();
            panel->tabAdvanced()->setCurrentIndex(4);
            // Set rather than clicked: the store is kept from case to case, and a click would
            // switch off a box that was loaded as checked.
            panel->chkEnableProxy()->setChecked(true);
            auto& port = *panel->txtProxyPort();
            // Also removes the port left by the case before; for the empty text nothing is typed
            // afterwards and the key stays absent.
            clear(port);
            ASSERT_TRUE(onDisk("ProxyPort").isNull());
            // Every keystroke stores the whole text as it then stands.
            for (qsizetype typed = 1; typed <= c.typed.size(); ++typed) {
                // Sends the next character only. For "8080" the third round types "8" and expects
                // "808" on disk; "000" likewise grows zero by zero and is not shortened while
                // typing.
                type(port, c.typed.mid(typed - 1, 1));
                ASSERT_EQ(onDisk("ProxyPort").type(), PLIST_STRING);
                EXPECT_EQ(onDisk("ProxyPort").toString(), c.typed.left(typed));
            }
            EXPECT_EQ(port.text(), c.typed);
            // Even 70000, above the highest port number 65535, must not bring up a hint on the
            // field.
            EXPECT_TRUE(port.toolTip().isEmpty());
        }
        EXPECT_EQ(loadedPanel()->txtProxyPort()->text(), c.shownNextTime);
    }
}

TEST_F(ccDebugSettingsTest, EveryCaptionAndHelpTextIsItsDefaultOrItsTranslation)
{
    struct TextCase
    {
        // A function rather than a widget, since the text may belong to a tab, a check box or a
        // label, and each row is read from two different panels.
        std::function<QString(const ccDebugSettings&)> shown;
        const char* key;
        QString text;
    };
    // The accessor is captured by value because the returned function outlives this call.
    const auto box = [](QCheckBox* (ccDebugSettings::*accessor)() const) {
        return [accessor](const ccDebugSettings& panel) { return (panel.*accessor)()->text(); };
    };
    // The label numbers do not follow the order of the tabs: the Web tab has label 3, the App
    // Store tab 5 and 6.
    const auto small = [](qint32 index) {
        return [index](const ccDebugSettings& panel) { return panel.lblSmallInfo(index)->text(); };
    };
    const auto tab = [](int index) {
        return [index](const ccDebugSettings& panel) { return panel.tabAdvanced()->tabText(index); };
    };
    const QList<TextCase> texts{
        {tab(0), "kGUI_General", "General"},
        {tab(1), "kGUI_AppStore", "App Store"},
        {tab(2), "kGUI_Errors", "Errors"},
        {tab(3), "kGUI_Debugging", "Debugging"},
        {tab(4), "kGUI_Web", "Web"},
        {box(&ccDebugSettings::chkEnableLiveSearch), "kGUI_LiveSearch", "Live search"},
        {small(0), "kGUI_LiveSearchHelp",
         "When searching a list will search live instead of waiting for the enter key to be pressed."},
        {box(&ccDebugSettings::chkResolveFileLocationsExtensively), "kGUI_ResolveFileLocationsExtensively",
         "Resolve file locations extensively"},
        {small(1), "kGUI_ResolveFileLocationsExtensivelyHelp",
         "Will go above and beyond the call of duty when trying to locate files. Will mount disks, connect "
         "to "
         "servers, etc. to try and find them."},
        {box(&ccDebugSettings::chkCompletedInitialSetup), "kGUI_IntialSetupComplete",
         "Initial setup complete"},
        {small(2), "kGUI_IntialSetupCompleteHelp",
         "Unchecking this box will prompt the user with the initial setup dialog on the next restart "
         "(non-App "
         "Store copies only)."},
        {box(&ccDebugSettings::chkAppStoreRateDontAskAgain), "kGUI_DoNotAskRateAgain",
         "Do not ask to rate product again"},
        {small(5), "kGUI_DoNotAskRateAgainHelp",
         "Will no longer ask the user to rate the product on the App Store after a period of time passes."},
        {box(&ccDebugSettings::chkAppStoreRateHasRated), "kGUI_UserHasRatedAppStore",
         "User has rated this product on App Store"},
        {small(6), "kGUI_UserHasRatedAppStoreHelp",
         "If the user has clicked the button to rate this app on the App Store. Enabling this feature will "
         "prevent the prompt from being shown again."},
        {box(&ccDebugSettings::chkShowUnsupportedWarning), "kGUI_AlertUnsupported",
         "Alert if being run on an unsupported system"},
        {small(12), "kGUI_AlertUnsupportedHelp",
         "Will display a warning if the application is being run on an operating system which is not "
         "offically "
         "supported."},
        {box(&ccDebugSettings::chkShowDebugMenu), "kGUI_DebuggingMode", "Debugging mode"},
        {small(13), "kGUI_DebuggingModeHelp",
         "May require a restart. Will show more errors and log more detail to the system console and show "
         "this "
         "panel in Preferences. Additionally, a Debug menu might be shown."},
        {box(&ccDebugSettings::chkWebNoticesCheckEnabled), "kGUI_AllowCheckingWebNotices",
         "Allow checking for web notices"},
        {small(3), "kGUI_AllowCheckingWebNoticesHelp",
         "Web notices are news items from Tarvio Software's web server that are displayed in-program as they "
         "become available."},
        {box(&ccDebugSettings::chkEnableProxy), "kGUI_EnableProxies",
         "Enable proxy support for HTTP Sockets"},
        {[](const ccDebugSettings& panel) { return panel.lblBigInfo(2)->text(); }, "kGUI_Address",
         "Address:"},
        {[](const ccDebugSettings& panel) { return panel.lblBigInfo(3)->text(); }, "kGUI_Port", "Port:"},
    };
    // Kept out of the table because it must read the same before and after the translations are
    // installed.
    const QString proxyHelp = "Used when checking for web notices, software updates, reporting bugs, and "
                              "virtually any other time this product needs to connect to the web.";
    {
        // Neither this panel nor the translated one is loaded, so the captions must be in place
        // once the constructor is done.
        const ccDebugSettings panel;
        for (const TextCase& c : texts)
            EXPECT_EQ(c.shown(panel), c.text) << c.key;
        EXPECT_EQ(panel.lblSmallInfo(14)->text(), proxyHelp);
    }

    // Translations reach exactly the controls whose key they are filed under,
    // each key spelt as the constant is; a key of the proxy help reaches nothing.
    const krax::test::ScopedTranslations translations({
        {"ccDebugSettings.kGUI_Errors", "Fehler"},
        {"ccDebugSettings.kGUI_IntialSetupComplete", "Einrichtung abgeschlossen"},
        {"ccDebugSettings.kGUI_InitialSetupCompleteHelp", "nie zu sehen"},
        {"ccDebugSettings.kGUI_EnableProxiesHelp", "nie zu sehen"},
    });
    // Made only after the translations are installed, so that its constructor finds them.
    const ccDebugSettings panel;
    for (const TextCase& c : texts) {
        // Turned into a string so that == compares the characters and not two pointers.
        const std::string key = c.key;
        // Only two rows change. The other two translations are filed under keys that no row has,
        // so every other row must keep its default text.
        const QString expected = key == "kGUI_Errors"                ? QString("Fehler")
                                 : key == "kGUI_IntialSetupComplete" ? QString("Einrichtung abgeschlossen")
                                                                     : c.text;
        EXPECT_EQ(c.shown(panel), expected) << key;
    }
    EXPECT_EQ(panel.lblSmallInfo(14)->text(), proxyHelp);
}

TEST_F(ccDebugSettingsTest, EveryLabelShowsItsWholeTextOnItsTab)
{
    for (const double scale : {1.0, 1.5}) {
        SCOPED_TRACE(scale);
        // Declared before the panel, so the panel is built with the scaled font and destroyed
        // before the font object is.
        const krax::test::ScopedApplicationFont font(scale);
        ccDebugSettings panel;
        panel.show();
        for (int tab = 0; tab < panel.tabAdvanced()->count(); ++tab) {
            SCOPED_TRACE(tab);
            panel.tabAdvanced()->setCurrentIndex(tab);
            // Qt posts layout requests instead of acting on them at once. Delivering them here
            // gives the labels their final sizes on the newly chosen tab before they are measured.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            krax::test::expectLabelsFit(*panel.tabAdvanced()->currentWidget(), scale == 1.0);
        }
        // Holds at both scales: text half as large again has to fit into the same height, not
        // stretch the panel.
        EXPECT_EQ(panel.height(), ccDebugSettings::kDesignHeight);
    }
}
