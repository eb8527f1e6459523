/*
 * Builds the consent sheet and turns each of its three buttons into a close through CloseSheet,
 * the one place that lifts the refusal in CancelClose. The answer travels by side effects, not by
 * a return value: Agree sets a flag in the window held by wParent, Disagree stores a preference
 * and then asks that window to close, and Read License leaves both alone. Whoever showed the sheet
 * reads the flag once the modal call returns.
 */
#include "setup/wndAgreementConfirm.h"

#include "app/GlobalLocalization.h"
#include "app/ShellButtons.h"
#include "app/ShellFonts.h"
#include "foundation/preferences/CorePreferences.h"
#include "setup/IndexedLabel.h"
#include "setup/wndInitialSetup.h"
#include "windows/LabelFit.h"

#include <QKeyEvent>
#include <QPushButton>

#include <utility>

namespace krax::setup {

QString wndAgreementConfirm::kGUI_ToContinue(const QString& language)
{
    return app::GlobalLocalization::ConstantText(
        "wndAgreementConfirm", "kGUI_ToContinue",
        "To continue the initial setup for this software you must agree to the terms of the "
        "software license agreement.",
        language);
}

QString wndAgreementConfirm::kGUI_ClickAgree(const QString& language)
{
    return app::GlobalLocalization::ConstantText(
        "wndAgreementConfirm", "kGUI_ClickAgree",
        "Click agree to continue or click Disagree to cancel setup and quit the software.", language);
}

QString wndAgreementConfirm::kGUI_Agree(const QString& language)
{
    return app::GlobalLocalization::ConstantText("wndAgreementConfirm", "kGUI_Agree", "Agree", language);
}

QString wndAgreementConfirm::kGUI_Disagree(const QString& language)
{
    return app::GlobalLocalization::ConstantText("wndAgreementConfirm", "kGUI_Disagree", "Disagree",
                                                 language);
}

QString wndAgreementConfirm::kGUI_ReadLicense(const QString& language)
{
    return app::GlobalLocalization::ConstantText("wndAgreementConfirm", "kGUI_ReadLicense", "Read License",
                                                 language);
}

wndAgreementConfirm::wndAgreementConfirm()
    : WindowTVX(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_content(new QWidget(this))
{
    setCentralWidget(m_content);

    // Created in tab order: Read License, Agree, Disagree, although Disagree
    // stands left of Agree.
    const std::pair<QString, bool> texts[] = {{kGUI_ToContinue(), true}, {kGUI_ClickAgree(), false}};
    // The index doubles as the label's identity for lblBigInfo(): 0 is the bold request at y 22, 1
    // the plain instruction at y 76.
    for (qint32 index = 0; index < 2; ++index) {
        auto* label = new IndexedLabel(index, QStringLiteral("lblBigInfo"), m_content);
        label->setFont(app::ShellFonts::SystemFont(texts[index].second));
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        label->setText(texts[index].first);
        label->setGeometry(20, index == 0 ? 22 : 76, 465, 34);
    }
    m_readLicense = app::ShellButtons::MakePushButton(*m_content, "btnReadLicense", kGUI_ReadLicense(),
                                                      QRect(20, 138, 119, 20));
    // Agree ends at 390 + 95 = 485, 20 points short of the 505-point width; Disagree ends at 378,
    // leaving a gap of 12.
    m_agree =
        app::ShellButtons::MakePushButton(*m_content, "btnAgree", kGUI_Agree(), QRect(390, 138, 95, 20));
    m_disagree = app::ShellButtons::MakePushButton(*m_content, "btnDisagree", kGUI_Disagree(),
                                                   QRect(283, 138, 95, 20));
    connect(m_readLicense, &QPushButton::clicked, this, &wndAgreementConfirm::btnReadLicense_Action);
    connect(m_agree, &QPushButton::clicked, this, &wndAgreementConfirm::btnAgree_Action);
    connect(m_disagree, &QPushButton::clicked, this, &wndAgreementConfirm::btnDisagree_Action);

    // The sentences need more lines in some fonts than the design allows for.
    setFixedSize(kWidth, kHeight + windows::LabelFit::FitLabelsToText(*m_content));
}

QLabel* wndAgreementConfirm::lblBigInfo(qint32 index) const
{
    return IndexedLabel::Find(*m_content, QStringLiteral("lblBigInfo"), index);
}

bool wndAgreementConfirm::MenuHandler(const QString& itemName)
{
    return HandleMenuAction(itemName);
}

// True refuses the close. With m_closeAllowed unset and no quit under way, !false && !false gives
// true; either flag being set lets the close through.
bool wndAgreementConfirm::CancelClose(bool appQuitting)
{
    return !m_closeAllowed && !appQuitting;
}

void wndAgreementConfirm::CloseSheet()
{
    // Set before close(), which asks CancelClose and would otherwise be refused.
    m_closeAllowed = true;
    close();
}

// HasAgreed stays false, so the assistant remains on its licence pane.
void wndAgreementConfirm::btnReadLicense_Action()
{
    CloseSheet();
}

// The flag goes in before the sheet closes, because the assistant reads it as soon as the modal
// call ends. A vanished assistant leaves wParent null, and only the sheet closes.
void wndAgreementConfirm::btnAgree_Action()
{
    if (wParent)
        wParent->HasAgreed = true;
    CloseSheet();
}

void wndAgreementConfirm::btnDisagree_Action()
{
    foundation::CorePreferences::SetPrefsValue(QStringLiteral("CompletedInitialSetup"), false, false);
    // Held, as closing the sheet may let its creator go on.
    const QPointer<wndInitialSetup> assistant = wParent;
    // The sheet goes first, so that the assistant's quit question does not open while the sheet is
    // still asking. The QPointer copy turns null if the assistant is destroyed meanwhile.
    CloseSheet();
    if (assistant)
        assistant->close();
}

void wndAgreementConfirm::keyPressEvent(QKeyEvent* event)
{
    // Kept from the dialog that runs the sheet modally, which would close it.
    if (!app::ShellButtons::KeepDialogKeys(*event))
        WindowTVX::keyPressEvent(event);
}

} // namespace krax::setup
