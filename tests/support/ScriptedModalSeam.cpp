/*
 * Plays the user's side of modal questions: each call records what was asked, then answers from
 * the queue or handler the test filled.
 */
#include "ScriptedModalSeam.h"

#include <QDialog>

namespace krax::test {

ScriptedModalSeam::ScriptedModalSeam()
{
    platform::ModalSeam::install(this);
}

ScriptedModalSeam::~ScriptedModalSeam()
{
    platform::ModalSeam::install(nullptr);
}

void ScriptedModalSeam::showPlainMessage(const QString& text)
{
    plainMessages.append(text);
}

QStringList ScriptedModalSeam::runOpenPanel(const platform::OpenPanelRequest& request)
{
    openRequests.append(request);
    // Each answer serves one question: with two queued, a third panel is cancelled.
    return openPanelAnswers.isEmpty() ? QStringList() : openPanelAnswers.takeFirst();
}

std::optional<QString> ScriptedModalSeam::runSavePanel(const platform::SavePanelRequest& request)
{
    saveRequests.append(request);
    // A queued nullopt is a scripted cancel and is used up like any other answer.
    return savePanelAnswers.isEmpty() ? std::nullopt : savePanelAnswers.takeFirst();
}

int ScriptedModalSeam::runDialog(QDialog& dialog)
{
    // Recorded before the handler runs, so a dialog run from within it is listed after this one.
    dialogClasses.append(QString::fromLatin1(dialog.metaObject()->className()));
    return dialogHandler ? dialogHandler(dialog) : QDialog::Rejected;
}

} // namespace krax::test
