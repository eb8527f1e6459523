#pragma once

#include "platform/ModalSeam.h"

#include <QList>

#include <functional>
#include <optional>

namespace krax::test {

// A modal seam for tests: it records every question and answers from a
// script at once. Install it for the life of a test:
//
//     ScriptedModalSeam modal;            // installs itself
//     modal.savePanelAnswers.append("/tmp/x.plist");
//     ... code under test ...
//     EXPECT_EQ(modal.plainMessages, QStringList{"..."});
//
// A question for which the script holds no answer is answered as cancelled
// (no path, dialog result 0) and still recorded.
class ScriptedModalSeam : public platform::ModalSeam
{
public:
    ScriptedModalSeam();
    ~ScriptedModalSeam() override;

    void showPlainMessage(const QString& text) override;
    QStringList runOpenPanel(const platform::OpenPanelRequest& request) override;
    std::optional<QString> runSavePanel(const platform::SavePanelRequest& request) override;
    int runDialog(QDialog& dialog) override;

    // What the program asked, in order.
    QStringList plainMessages;
    QList<platform::OpenPanelRequest> openRequests;
    QList<platform::SavePanelRequest> saveRequests;
    QStringList dialogClasses; // the class name of each dialog run

    // Answers, consumed from the front.
    QList<QStringList> openPanelAnswers;
    QList<std::optional<QString>> savePanelAnswers;
    // Called with each dialog (it may fill in fields); its answer is the
    // dialog's result. Without a handler a dialog is rejected.
    std::function<int(QDialog&)> dialogHandler;
};

} // namespace krax::test
