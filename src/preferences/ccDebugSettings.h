#pragma once

#include "windows/ContainerTVX.h"

#include <QList>
#include <QMap>
#include <QString>

class QCheckBox;
class QLabel;
class QTabWidget;

namespace krax::controls {
class TextFieldUndo;
}

namespace krax::preferences {

// The Debug pane: the shell's Boolean preferences and the HTTP proxy on five
// tabs (General, App Store, Errors, Debugging, Web). LoadSettings fills the
// controls from the store once; from then on every change the user makes is
// written to the store at once, each key with its own type: the check boxes
// as Booleans, the proxy address and port as text (an empty field removes
// its key). The port is stored as typed; whether it is usable is decided
// where the proxy is applied to a connection.
class ccDebugSettings : public windows::ContainerTVX
{
    Q_OBJECT

public:
    static constexpr int kDesignWidth = 481;
    static constexpr int kDesignHeight = 441;

    explicit ccDebugSettings(QWidget* parent = nullptr);

    // Fills every control from the store; writes nothing. The proxy fields
    // end up enabled exactly when the proxy check box is checked.
    void LoadSettings();

    // Whether LoadSettings is filling the controls (the handlers then write nothing).
    bool AssigningValues() const { return m_assigningValues; }
    void SetAssigningValues(bool assigning) { m_assigningValues = assigning; }

    QTabWidget* tabAdvanced() const { return m_tabs; }
    QCheckBox* chkEnableLiveSearch() const;
    // The help labels by member number (0, 1, 2, 3, 5, 6, 12, 13, 14); null for others.
    QLabel* lblSmallInfo(qint32 index) const { return m_smallInfo.value(index); }
    QCheckBox* chkAppStoreRateDontAskAgain() const;
    QCheckBox* chkAppStoreRateHasRated() const;
    QCheckBox* chkResolveFileLocationsExtensively() const;
    QCheckBox* chkShowUnsupportedWarning() const;
    QCheckBox* chkCompletedInitialSetup() const;
    QCheckBox* chkShowDebugMenu() const;
    QCheckBox* chkWebNoticesCheckEnabled() const;
    QCheckBox* chkEnableProxy() const { return m_enableProxy; }
    // The proxy field labels by member number (2 address, 3 port); null for others.
    QLabel* lblBigInfo(qint32 index) const { return m_bigInfo.value(index); }
    controls::TextFieldUndo* txtProxyAddress() const { return m_proxyAddress; }
    controls::TextFieldUndo* txtProxyPort() const { return m_proxyPort; }

    // The panel's localisable texts, looked up under "ccDebugSettings." and
    // the constant's name for the language (empty: the user's).
    static QString kGUI_General(const QString& language);
    static QString kGUI_AppStore(const QString& language);
    static QString kGUI_Errors(const QString& language);
    static QString kGUI_Debugging(const QString& language);
    static QString kGUI_Web(const QString& language);
    static QString kGUI_LiveSearch(const QString& language);
    static QString kGUI_LiveSearchHelp(const QString& language);
    static QString kGUI_ResolveFileLocationsExtensively(const QString& language);
    static QString kGUI_ResolveFileLocationsExtensivelyHelp(const QString& language);
    static QString kGUI_IntialSetupComplete(const QString& language);
    static QString kGUI_IntialSetupCompleteHelp(const QString& language);
    static QString kGUI_DoNotAskRateAgain(const QString& language);
    static QString kGUI_DoNotAskRateAgainHelp(const QString& language);
    static QString kGUI_UserHasRatedAppStore(const QString& language);
    static QString kGUI_UserHasRatedAppStoreHelp(const QString& language);
    static QString kGUI_AlertUnsupported(const QString& language);
    static QString kGUI_AlertUnsupportedHelp(const QString& language);
    static QString kGUI_DebuggingMode(const QString& language);
    static QString kGUI_DebuggingModeHelp(const QString& language);
    static QString kGUI_AllowCheckingWebNotices(const QString& language);
    static QString kGUI_AllowCheckingWebNoticesHelp(const QString& language);
    static QString kGUI_EnableProxies(const QString& language);
    static QString kGUI_Address(const QString& language);
    static QString kGUI_Port(const QString& language);

protected:
    void Open() override;

private:
    // A check box with the preference it stands for.
    struct Setting
    {
        QCheckBox* box;
        QString key;
    };

    QCheckBox* checkBoxFor(const QString& key) const;
    void checkBox_Action(const Setting& setting);
    void chkEnableProxy_Action();
    void txtProxyAddress_TextChange();
    void txtProxyPort_TextChange();

    bool m_assigningValues = false;
    QTabWidget* m_tabs;
    // Every check box but the proxy one, in loading order.
    QList<Setting> m_settings;
    QCheckBox* m_enableProxy = nullptr;
    QMap<qint32, QLabel*> m_smallInfo;
    QMap<qint32, QLabel*> m_bigInfo;
    controls::TextFieldUndo* m_proxyAddress = nullptr;
    controls::TextFieldUndo* m_proxyPort = nullptr;
};

} // namespace krax::preferences
