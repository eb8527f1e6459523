#pragma once

#include "ScriptedModalSeam.h"
#include "app/ccMsgBox.h"
#include "app/wndMsgBox.h"
#include "bugreport/ccBugReporter.h"
#include "bugreport/wndBugReporter.h"
#include "windows/ModalWindowHost.h"

#include <QDialog>
#include <QLabel>
#include <QPushButton>

#include <functional>

namespace krax::test {

// Answers the modal windows of the bug reporter: each message box is noted
// (heading, a blank line, explanation) and dismissed; each modal report
// window is handed to `onReportWindow`, which looks at it and presses one of
// its buttons (without one the window is closed as is).
class ReportWindows
{
public:
    ReportWindows()
    {
        m_seam.dialogHandler = [this](QDialog& dialog) {
            auto* host = qobject_cast<windows::ModalWindowHost*>(&dialog);
            windows::WindowTVX* window = host ? host->HostedWindow() : nullptr;
            if (auto* box = qobject_cast<app::wndMsgBox*>(window)) {
                const app::ccMsgBox& panel = box->ctnMsgBox();
                messages.append(panel.lblHeader()->text() + QStringLiteral("\n\n") +
                                panel.lblDescription()->text());
                panel.btnDismiss()->click();
            } else if (auto* report = qobject_cast<bugreport::wndBugReporter*>(window)) {
                ++reportWindows;
                if (onReportWindow)
                    onReportWindow(*report);
                if (!report->ClosedForSureTVX())
                    report->close();
            }
            return dialog.result();
        };
    }

    ScriptedModalSeam& seam() { return m_seam; }

    QStringList messages;
    int reportWindows = 0;
    std::function<void(bugreport::wndBugReporter&)> onReportWindow;

private:
    ScriptedModalSeam m_seam;
};

} // namespace krax::test
