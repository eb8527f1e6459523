/*
 * Asks the user to point at the game's application bundle and gives the caller a dialog result
 * with two flags. The constructor places an icon, two labels and two buttons, then fixes the
 * window's size and position. Both button handlers set their flags first and close through
 * CloseFromButton, which marks the close as wanted so that closeEvent does not refuse it. The
 * chosen item itself is handed to the application object, not kept in the dialog.
 */
#include "daror/wndLocateKRAX.h"

#include "app/App.h"
#include "app/ShellFonts.h"
#include "app/ShellWindowPlacement.h"
#include "app/myFileTypes.h"
#include "daror/GameBundleLookup.h"
#include "foundation/files/FileDialogs.h"
#include "graphics/ApplicationIconCanvas.h"
#include "windows/LabelFit.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

namespace krax::daror {
namespace {

const QString kWindowTitle = QStringLiteral("Locate KRAX");
const QString kBigBoldInfo = QStringLiteral("This level editor requires that KRAX already be installed on "
                                            "this system. Please locate it to continue.");
const QString kSmallInfo =
    QStringLiteral("Locating KRAX will ensure correct level imagery and details can be loaded.");
const QString kLocateManually = QStringLiteral("Locate Manually...");
const QString kQuit = QStringLiteral("Quit");
const QString kOpenPanelTitle = QStringLiteral("Please locate KRAX.app");

QLabel* makeLabel(QWidget& dialog, const char* name, const QString& text, const QFont& font,
                  const QRect& place)
{
    auto* label = new QLabel(text, &dialog);
    label->setObjectName(QString::fromLatin1(name));
    label->setFont(font);
    // Plain text keeps Qt from reading a wording that looks like markup as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    label->setGeometry(place);
    return label;
}

QPushButton* makeButton(QWidget& dialog, const char* name, const QString& caption, const QRect& place)
{
    auto* button = new QPushButton(caption, &dialog);
    button->setObjectName(QString::fromLatin1(name));
    button->setFont(app::ShellFonts::SystemFont());
    // Return always presses the default button, whichever button has the focus.
    button->setAutoDefault(false);
    button->setGeometry(place);
    return button;
}

} // namespace

wndLocateKRAX::wndLocateKRAX(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setWindowTitle(kWindowTitle);

    // Created in tab order.
    m_icon = new graphics::ApplicationIconCanvas(this);
    m_icon->setObjectName(QStringLiteral("ApplicationIconCanvas1"));
    m_icon->setFocusPolicy(Qt::NoFocus);
    m_icon->setGeometry(20, 14, 64, 64);
    m_bigBoldInfo = makeLabel(*this, "lblBigBoldInfo", kBigBoldInfo, app::ShellFonts::SystemFont(true),
                              QRect(96, 14, 359, 34));
    // The text column starts at 96, 12 to the right of the icon's edge (20 + 64 = 84), and ends at
    // 96 + 359 = 455. The right button ends there too (306 + 149), which leaves a margin of 20 in
    // the width of 475.
    m_smallInfo = makeLabel(*this, "lblSmallInfo", kSmallInfo, app::ShellFonts::SmallSystemFont(),
                            QRect(96, 56, 359, 28));
    m_locateManually = makeButton(*this, "btnLocateManually", kLocateManually, QRect(306, 118, 149, 20));
    m_locateManually->setDefault(true);
    m_keepOpen = makeButton(*this, "btnKeepOpen", kQuit, QRect(96, 118, 80, 20));
    connect(m_locateManually, &QPushButton::clicked, this, &wndLocateKRAX::btnLocateManually_Action);
    connect(m_keepOpen, &QPushButton::clicked, this, &wndLocateKRAX::btnKeepOpen_Action);

    // The texts need more lines in some fonts than the design allows for.
    setFixedSize(475, 158 + windows::LabelFit::FitLabelsToText(*this));
    // Centring comes after the size is fixed, since the position depends on the final height.
    app::ShellWindowPlacement::CenterOnFrontmostScreen(*this);
}

void wndLocateKRAX::btnLocateManually_Action()
{
    // An installed game only decides where the panel starts; nothing is taken without the user's choice.
    std::optional<platform::FolderItem> startFolder;
    // When no game is found startFolder stays empty and the panel is given no starting folder.
    if (const std::optional<platform::FolderItem> game = GameBundleLookup::FindGame())
        startFolder = game->parent();

    const std::optional<platform::FolderItem> chosen = foundation::FolderItemExtension::GetOpenFileSW(
        kOpenPanelTitle, QString(), startFolder, app::myFileTypes::Application());
    // A cancelled panel clears the choice of an earlier try.
    if (app::App* application = app::App::Instance())
        application->SetKRAXApp(chosen);
    // The choice has been stored by now even if the item does not exist, so m_allowContinue is
    // what tells the caller that the item was there. Otherwise the dialog stays open.
    if (chosen && chosen->exists()) {
        m_allowContinue = true;
        CloseFromButton(QDialog::Accepted);
    }
}

void wndLocateKRAX::btnKeepOpen_Action()
{
    // KRAXApp is left as the last try set it; the caller recognises this ending by the flags.
    m_allowContinue = false;
    m_askedQuit = true;
    CloseFromButton(QDialog::Rejected);
}

void wndLocateKRAX::CloseFromButton(int result)
{
    // The flag is up just while done runs, so a close event delivered in that time is accepted and
    // later ones are refused again.
    m_closingFromButton = true;
    done(result);
    m_closingFromButton = false;
}

void wndLocateKRAX::closeEvent(QCloseEvent* event)
{
    // The dialog has no close box; a close asked for by the window system
    // (a keyboard shortcut, a task bar) is refused, as the buttons decide.
    if (!m_closingFromButton) {
        event->ignore();
        return;
    }
    event->accept();
}

void wndLocateKRAX::keyPressEvent(QKeyEvent* event)
{
    // QDialog would answer Escape with reject, which would end the dialog without setting
    // m_askedQuit. Clicking the button takes the same path as the mouse does.
    if (event->matches(QKeySequence::Cancel)) {
        m_keepOpen->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace krax::daror
