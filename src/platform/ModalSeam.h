#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class QDialog;

namespace krax::platform {

// What the open panel is asked to show and allow.
struct OpenPanelRequest
{
    QString title;
    QString message;      // shown above the file list
    QString confirmLabel; // the confirm button's text
    bool chooseFiles = true;
    bool chooseFolders = true;
    bool allowMultiple = false;
    bool showHidden = false;
    bool browsePackages = false; // false: a "*.app" folder is one item, not browsed into
    QStringList extensions;      // bare extensions ("plist"); empty: any file
    QString typeName;            // what the extensions are called ("Property List"); may be empty
    QString startFolder;         // empty: the panel's own choice
};

// What the save panel is asked to show and allow.
struct SavePanelRequest
{
    QString title;
    QString message;
    QString confirmLabel;
    QString suggestedName;
    bool showHidden = false;
    bool browsePackages = false;
    bool canCreateFolders = true;
    bool allowOtherTypes = true; // names with other extensions than `extensions` are accepted
    QStringList extensions;
    QString typeName; // what the extensions are called; may be empty
    QString startFolder;
};

// Every modal question the program asks the user goes through the current
// seam: the plain message box, the open and save panels, and modal dialogs
// and windows. The desktop seam shows real windows; tests install a scripted
// seam that answers at once, so that no test ever waits on a window.
class ModalSeam
{
public:
    virtual ~ModalSeam() = default;

    // A plain modal message box with one OK button; returns when it is dismissed.
    virtual void showPlainMessage(const QString& text) = 0;
    // The chosen paths in the order the panel reports them; empty when cancelled.
    virtual QStringList runOpenPanel(const OpenPanelRequest& request) = 0;
    // The chosen path (the file need not exist); none when cancelled.
    virtual std::optional<QString> runSavePanel(const SavePanelRequest& request) = 0;
    // Runs a dialog modally (application- or window-modal, as it is set up)
    // and answers its result code.
    virtual int runDialog(QDialog& dialog) = 0;

    // The seam in force: the installed one, else the desktop seam.
    static ModalSeam& current();
    // Installs a seam for the rest of the run (tests); null restores the desktop seam.
    static void install(ModalSeam* seam);
};

} // namespace krax::platform
