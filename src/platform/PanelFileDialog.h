#pragma once

#include <QFileDialog>
#include <QPointer>
#include <QStringList>

class QFileInfo;
class QLabel;
class QPushButton;

namespace krax::platform {

// A non-native file dialog that behaves like the desktop open and save panels
// the program was designed around:
//  - a folder named "*.app" (a package) is one item: entering it, by
//    double-click or any other route, goes back to the folder that holds it and
//    selects it; in an open panel that may choose it, it is chosen at once;
//  - an open panel may let both files and folders be chosen: the confirm button
//    chooses a selected folder, a double-click browses into it;
//  - a message can stand above the file list.
// Packages are browsed like other folders only when browsePackages is set.
class PanelFileDialog : public QFileDialog
{
    Q_OBJECT

public:
    struct Rules
    {
        bool chooseFiles = true;
        bool chooseFolders = false; // open panel only
        bool allowMultiple = false; // open panel only
        bool browsePackages = false;
        QStringList extensions;      // bare extensions; empty: any file
        QString typeName;            // shown before the extensions' patterns in the type filter
        bool allowOtherTypes = true; // save panel: other extensions than `extensions` are kept
    };

    PanelFileDialog(AcceptMode mode, Rules rules, QWidget* parent = nullptr);

    // Shown above the file list; hidden when empty.
    void setMessage(const QString& message);
    // The confirm button's text; empty keeps the dialog's own.
    void setConfirmLabel(const QString& label);
    void setShowHidden(bool show);

    // What the user confirmed: absolute paths, in the order of the selection.
    QStringList chosenPaths() const { return m_chosen; }

    // A folder whose name ends in ".app".
    static bool isPackage(const QFileInfo& info);
    // Whether a file name ends in one of the bare extensions (letter case
    // ignored); any name passes when no extension is given.
    static bool hasAllowedExtension(const QString& fileName, const QStringList& extensions);

    void accept() override;

private:
    bool treatsAsPackage(const QFileInfo& info) const;
    bool isChoosable(const QFileInfo& info) const;
    // Whether confirming this selection browses into a folder instead of choosing it.
    bool browsesOnConfirm(const QStringList& paths) const;
    void acceptOpen();
    void acceptSave();
    void choose(const QStringList& paths);
    void rootPathChanged(const QString& path);
    void leavePackage(const QString& packagePath);
    void refreshConfirmLabel();
    QPushButton* confirmButton() const;
    void insertAboveContent(QWidget* widget);

    Rules m_rules;
    QString m_confirmLabel;
    QStringList m_chosen;
    QPointer<QLabel> m_messageLabel;
    QString m_packageEntered; // the package the user asked to enter, until the panel has left it
    bool m_leavingPackage = false;
};

} // namespace krax::platform
