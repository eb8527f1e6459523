#pragma once

#include "app/UpdateCheckDisplay.h"
#include "windows/ContainerTVX.h"

#include <QString>

class QCheckBox;
class QFrame;
class QLabel;
class QProgressBar;
class QPushButton;

namespace krax::preferences {

// The Software Update pane: what the update check does, whether it runs at
// launch ("CheckUpdatesAtStartup"), a "Check Now" button, and the outcome and
// time of the last check. The check box writes its key the moment it
// changes; everything else shown comes from the store or from the update
// checker, which writes into the check area through UpdateCheckDisplay.
class ccSoftwareUpdate : public windows::ContainerTVX, public app::UpdateCheckDisplay
{
    Q_OBJECT

public:
    static constexpr int kDesignWidth = 481;
    static constexpr int kDesignHeight = 215;

    explicit ccSoftwareUpdate(QWidget* parent = nullptr);

    // Fills the description, the last message, the last-checked line and the
    // check box from the store; writes nothing. Leaves the progress bar, the
    // button's state and the last-checked line's visibility as they are.
    void LoadSettings();

    QLabel* lblDescription() const { return m_description; }
    QCheckBox* chkSUCheckAtStartup() const { return m_checkAtStartup; }
    QPushButton* btnUpdateCheck() const { return m_checkNow; }
    QFrame* Separator1() const { return m_separator; }
    // The label set of that name; this panel has member 1 only, null for others.
    QLabel* lblBigInfo(qint32 index) const;
    QLabel* lblLastThisCheck() const { return m_lastThisCheck; }
    QProgressBar* progUpdates() const { return m_progress; }
    QLabel* lblLastChecked() const { return m_lastChecked; }

    void ShowCheckStarted() override;
    void ShowCheckProgress(qint64 received, qint64 expected) override;
    void ShowCheckFinished(const QString& message, const QString& checkedAt) override;
    void ShowCheckFailed(const QString& message) override;
    void SetCheckAtStartup(bool checked) override;

    // The panel's localisable texts, looked up under "ccSoftwareUpdate." and
    // the constant's name for the language (empty: the user's).
    static QString kLocalDyn_SoftwareUpdate(const QString& language);
    static QString kLocal_Never(const QString& language);
    static QString kGUI_CheckUpdatesLaunch(const QString& language);
    static QString kGUI_CheckNow(const QString& language);
    static QString kLocalDyn_LastCheckedDate(const QString& language);
    static QString kGUI_LastCheck(const QString& language);
    static QString kGUI_NotChecked(const QString& language);

protected:
    void Open() override;
    void Resized() override;
    void Resizing() override;

private:
    void chkSUCheckAtStartup_Action();
    void btnUpdateCheck_Action();
    // Stretches the controls anchored right and centres "Check Now".
    void FollowWidth();

    bool m_assigningValues = false;
    // How much taller than designed the labels' texts made the panel.
    int m_labelGrowth = 0;
    QLabel* m_description;
    QCheckBox* m_checkAtStartup;
    QPushButton* m_checkNow;
    QFrame* m_separator;
    QLabel* m_lastCheckCaption;
    QLabel* m_lastThisCheck;
    QProgressBar* m_progress;
    QLabel* m_lastChecked;
};

} // namespace krax::preferences
