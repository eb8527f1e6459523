/*
 * Warns that the operating system is not supported and lets the user quit or go on. The
 * constructor builds the whole window and connects the two buttons. Quit calls the stored exit
 * function and does not close the window, while Continue only closes it. The check box is saved in
 * CancelClose, on the way of closing, and not in a button's handler.
 */
#include "app/wndSuggestUpgrade.h"

#include "app/ShellButtons.h"
#include "app/ShellFonts.h"
#include "app/ShellWindowPlacement.h"
#include "foundation/preferences/CorePreferences.h"
#include "graphics/ApplicationIconCanvas.h"
#include "platform/ProcessEnd.h"
#include "windows/LabelFit.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

namespace krax::app {
namespace {

const QString kWindowTitle = QStringLiteral("Unsupported Operating System");
const QString kMainAlert =
    QStringLiteral("This application is not supported on this version of your operating system.");
const QString kShortHelp = QStringLiteral(
    "Please check the system requirements. Launch will continue; however, keep in mind, some features "
    "may simply not work or cause the program to become unstable.");
const QString kContinueToShow = QStringLiteral("Continue to show this warning");
const QString kPreferenceKey = QStringLiteral("ShowUnsupportedWarning");

QLabel* makeLabel(QWidget& content, const char* name, const QString& text, const QFont& font,
                  const QRect& place)
{
    auto* label = new QLabel(text, &content);
    label->setObjectName(QString::fromLatin1(name));
    label->setFont(font);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setGeometry(place);
    return label;
}

} // namespace

// An empty function is replaced by ProcessEnd::Exit, so m_exitProcess can be called without a
// check; calling an empty std::function would throw. The test of the argument comes before the
// move that empties it.
wndSuggestUpgrade::wndSuggestUpgrade(ExitProcess exitProcess)
    : WindowTVX(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_exitProcess(exitProcess ? std::move(exitProcess) : ExitProcess(platform::ProcessEnd::Exit))
{
    setWindowTitle(kWindowTitle);
    auto* content = new QWidget(this);
    setCentralWidget(content);

    // Created in tab order.
    auto* icon = new graphics::ApplicationIconCanvas(content);
    icon->setObjectName(QStringLiteral("cvsAppIcon"));
    icon->move(20, 14);
    makeLabel(*content, "lblBigBoldInfo", kMainAlert, ShellFonts::SystemFont(true), QRect(96, 14, 346, 34));
    makeLabel(*content, "lblSmallInfo", kShortHelp, ShellFonts::SmallSystemFont(), QRect(96, 54, 346, 42));
    m_showAgain = new QCheckBox(kContinueToShow, content);
    m_showAgain->setObjectName(QStringLiteral("chkTigerWarning"));
    m_showAgain->setFont(ShellFonts::SystemFont());
    m_showAgain->setChecked(false);
    m_showAgain->setGeometry(96, 108, 346, 20);
    m_quit =
        ShellButtons::MakePushButton(*content, "btnQuit", QStringLiteral("Quit"), QRect(96, 148, 69, 20));
    m_continue = ShellButtons::MakePushButton(*content, "btnSubmitReport", QStringLiteral("Continue"),
                                              QRect(348, 148, 90, 20));
    connect(m_quit, &QPushButton::clicked, this, &wndSuggestUpgrade::btnQuit_Action);
    connect(m_continue, &QPushButton::clicked, this, &wndSuggestUpgrade::btnSubmitReport_Action);

    // The texts need more lines in some fonts than the design allows for.
    setFixedSize(458, 188 + windows::LabelFit::FitLabelsToText(*content));
    // Centred last, since the position depends on the final height: a growth of 14 gives 202
    // instead of 188.
    ShellWindowPlacement::CenterOnFrontmostScreen(*this);
}

void wndSuggestUpgrade::btnQuit_Action()
{
    // There is no close() here, so this handler does not itself lead to CancelClose and the
    // preference keeps its old value.
    m_exitProcess(0);
}

void wndSuggestUpgrade::btnSubmitReport_Action()
{
    close();
}

// Used as the hook where closing stores the choice, so the answer is the same whether or not the
// program is quitting. False means that the close is not held back.
bool wndSuggestUpgrade::CancelClose(bool)
{
    foundation::CorePreferences::SetPrefsValue(kPreferenceKey, m_showAgain->isChecked(), false);
    return false;
}

// Keys that KeepDialogKeys reports as kept stop here; the others take the base window's usual
// path.
void wndSuggestUpgrade::keyPressEvent(QKeyEvent* event)
{
    // Kept from the dialog that runs this window modally, which would close it.
    if (!ShellButtons::KeepDialogKeys(*event))
        WindowTVX::keyPressEvent(event);
}

} // namespace krax::app
