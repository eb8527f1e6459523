#include "platform/DesktopModalSeam.h"

#include <QDialog>
#include <QMessageBox>

namespace krax::platform {

void DesktopModalSeam::showPlainMessage(const QString& text)
{
    QMessageBox box(QMessageBox::NoIcon, QString(), text, QMessageBox::Ok);
    box.setWindowModality(Qt::ApplicationModal);
    runDialog(box);
}

QStringList DesktopModalSeam::runOpenPanel(const OpenPanelRequest&)
{
    // The open panel arrives with the file dialogs.
    return {};
}

std::optional<QString> DesktopModalSeam::runSavePanel(const SavePanelRequest&)
{
    // The save panel arrives with the file dialogs.
    return std::nullopt;
}

int DesktopModalSeam::runDialog(QDialog& dialog)
{
    return dialog.exec();
}

} // namespace krax::platform
