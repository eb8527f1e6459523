#pragma once

#include "platform/ModalSeam.h"

namespace krax::platform {

// The seam that shows real windows: QMessageBox, non-native QFileDialog panels
// and QDialog::exec.
class DesktopModalSeam : public ModalSeam
{
public:
    void showPlainMessage(const QString& text) override;
    QStringList runOpenPanel(const OpenPanelRequest& request) override;
    std::optional<QString> runSavePanel(const SavePanelRequest& request) override;
    int runDialog(QDialog& dialog) override;
};

} // namespace krax::platform
