#pragma once

#include "ScriptedModalSeam.h"
#include "TempHomeTest.h"
#include "foundation/preferences/CorePreferences.h"
#include "foundation/preferences/CorePreferencesInternal.h"
#include "platform/AppIdentity.h"
#include "platform/PlistValue.h"
#include "platform/UrlOpener.h"
#include "setup/wndAgreementConfirm.h"
#include "setup/wndInitialSetup.h"
#include "windows/ModalWindowHost.h"

#include <QFile>
#include <QMessageBox>
#include <QPushButton>

#include <functional>
#include <optional>

namespace krax::test {

// A fresh home with the preferences loaded and a scripted modal seam that
// tells the assistant, its consent sheet and its quit / resume question
// apart: each has a script of its own, and every question asked is recorded.
class SetupAssistantTest : public TempHomeTest
{
protected:
    enum class SheetAnswer
    {
        ReadLicense,
        Agree,
        Disagree,
    };

    void SetUp() override
    {
        TempHomeTest::SetUp();
        foundation::CorePreferences::internal::resetForTesting();
        foundation::CorePreferences::Load();
        platform::UrlOpener::install([this](const QUrl& url) {
            openedAddresses.append(url.toString());
            return true;
        });
        modal.dialogHandler = [this](QDialog& dialog) { return answer(dialog); };
    }
    void TearDown() override
    {
        platform::UrlOpener::install({});
        foundation::CorePreferences::internal::resetForTesting();
    }

    // The value stored under the key in the preferences file itself; none
    // when the file does not hold the key.
    static std::optional<bool> storedInFile(const QString& key)
    {
        QFile file(qEnvironmentVariable("XDG_CONFIG_HOME") + "/" + platform::AppIdentity::bundleIdentifier() +
                   ".plist");
        if (!file.open(QIODevice::ReadOnly))
            return std::nullopt;
        const platform::PlistValue root = platform::PlistValue::fromBytes(file.readAll());
        if (root.type() != PLIST_DICT || !root.hasEntry(key))
            return std::nullopt;
        return root.entry(key).toBool();
    }

    int answer(QDialog& dialog)
    {
        if (auto* host = qobject_cast<windows::ModalWindowHost*>(&dialog)) {
            if (auto* assistant = qobject_cast<setup::wndInitialSetup*>(host->HostedWindow())) {
                ++assistantRuns;
                if (assistantScript)
                    assistantScript(*assistant, *host);
            } else if (auto* sheet = qobject_cast<setup::wndAgreementConfirm*>(host->HostedWindow())) {
                ++sheetsShown;
                if (sheetScript)
                    sheetScript(*sheet);
                if (sheetAnswers.isEmpty())
                    return dialog.result();
                switch (sheetAnswers.takeFirst()) {
                case SheetAnswer::ReadLicense:
                    sheet->btnReadLicense()->click();
                    break;
                case SheetAnswer::Agree:
                    sheet->btnAgree()->click();
                    break;
                case SheetAnswer::Disagree:
                    sheet->btnDisagree()->click();
                    break;
                }
            }
        } else if (auto* box = qobject_cast<QMessageBox*>(&dialog)) {
            questions.append(box->text() + "\n" + box->informativeText());
            if (questionScript)
                questionScript(*box);
            if (!questionAnswers.isEmpty()) {
                const QString caption = questionAnswers.takeFirst();
                for (QAbstractButton* button : box->buttons()) {
                    if (button->text() == caption)
                        button->click();
                }
            }
        }
        return dialog.result();
    }

    ScriptedModalSeam modal;
    QStringList openedAddresses;

    // Runs while the assistant is shown modally.
    std::function<void(setup::wndInitialSetup&, windows::ModalWindowHost&)> assistantScript;
    int assistantRuns = 0;
    // Runs when a consent sheet is shown, before its answer is given.
    std::function<void(setup::wndAgreementConfirm&)> sheetScript;
    QList<SheetAnswer> sheetAnswers;
    int sheetsShown = 0;
    // Runs when the quit / resume question is asked, before its answer.
    std::function<void(QMessageBox&)> questionScript;
    QStringList questionAnswers; // button captions
    QStringList questions;
};

} // namespace krax::test
