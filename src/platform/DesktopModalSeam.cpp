#include "platform/DesktopModalSeam.h"

#include "platform/PanelFileDialog.h"
#include "platform/XdgPaths.h"

#include <QDialog>
#include <QFileInfo>
#include <QMessageBox>

namespace krax::platform {
namespace {

// The panel opens in the requested folder when it is one; otherwise in the
// user's home folder, so that it never depends on the working folder.
QString openingFolder(const QString& requested)
{
    if (!requested.isEmpty() && QFileInfo(requested).isDir())
        return requested;
    return XdgPaths::homeFolder();
}

} // namespace

void DesktopModalSeam::showPlainMessage(const QString& text)
{
    QMessageBox box(QMessageBox::NoIcon, QString(), text, QMessageBox::Ok);
    box.setWindowModality(Qt::ApplicationModal);
    runDialog(box);
}

QStringList DesktopModalSeam::runOpenPanel(const OpenPanelRequest& request)
{
    PanelFileDialog::Rules rules;
    rules.chooseFiles = request.chooseFiles;
    rules.chooseFolders = request.chooseFolders;
    rules.allowMultiple = request.allowMultiple;
    rules.browsePackages = request.browsePackages;
    rules.extensions = request.extensions;
    rules.typeName = request.typeName;
    PanelFileDialog panel(QFileDialog::AcceptOpen, rules);
    panel.setWindowModality(Qt::ApplicationModal);
    // The open panel shows the title and message it is given, even empty ones.
    panel.setWindowTitle(request.title);
    panel.setMessage(request.message);
    panel.setConfirmLabel(request.confirmLabel);
    panel.setShowHidden(request.showHidden);
    // An open panel offers no file management: nothing is created, renamed or deleted from it.
    panel.setOption(QFileDialog::ReadOnly, true);
    panel.setDirectory(openingFolder(request.startFolder));
    if (runDialog(panel) != QDialog::Accepted)
        return {};
    return panel.chosenPaths();
}

std::optional<QString> DesktopModalSeam::runSavePanel(const SavePanelRequest& request)
{
    PanelFileDialog::Rules rules;
    rules.chooseFiles = true;
    rules.browsePackages = request.browsePackages;
    rules.extensions = request.extensions;
    rules.typeName = request.typeName;
    rules.allowOtherTypes = request.allowOtherTypes;
    PanelFileDialog panel(QFileDialog::AcceptSave, rules);
    panel.setWindowModality(Qt::ApplicationModal);
    // Empty texts leave the panel's own title and confirm label in place.
    if (!request.title.isEmpty())
        panel.setWindowTitle(request.title);
    panel.setMessage(request.message);
    panel.setConfirmLabel(request.confirmLabel);
    panel.setShowHidden(request.showHidden);
    panel.setOption(QFileDialog::ReadOnly, !request.canCreateFolders);
    panel.setDirectory(openingFolder(request.startFolder));
    if (!request.suggestedName.isEmpty())
        panel.selectFile(request.suggestedName);
    if (runDialog(panel) != QDialog::Accepted)
        return std::nullopt;
    const QStringList chosen = panel.chosenPaths();
    if (chosen.isEmpty())
        return std::nullopt;
    return chosen.first();
}

int DesktopModalSeam::runDialog(QDialog& dialog)
{
    return dialog.exec();
}

} // namespace krax::platform
