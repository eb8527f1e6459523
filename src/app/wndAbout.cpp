/*
 * Shows the program's about box, reusing the one already open. ShowAboutWindow searches the window
 * registry before it makes a box, so no pointer is kept between calls. The constructor places the
 * icon and four empty labels; Open then writes their texts and makes the window taller when they
 * do not fit. Escape closes it like the close box does.
 */
#include "app/wndAbout.h"

#include "app/CoreApplicationWindows.h"
#include "app/GlobalLocalization.h"
#include "app/ShellFonts.h"
#include "app/ShellWindowPlacement.h"
#include "graphics/ApplicationIconCanvas.h"
#include "platform/AppIdentity.h"
#include "platform/WindowRegistry.h"
#include "windows/LabelFit.h"

#include <QDateTime>
#include <QKeyEvent>
#include <QLabel>

namespace krax::app {
namespace {

// The utility-window animation of the window base.
constexpr qint32 kUtilityAnimation = 1;
constexpr QChar kEscape = QChar(27);

// The label is a child of `content`, which deletes it. Plain text format keeps Qt from reading
// markup in the text.
QLabel* makeLabel(QWidget& content, const char* name, const QFont& font, const QRect& place, bool wraps)
{
    auto* label = new QLabel(&content);
    label->setObjectName(QString::fromLatin1(name));
    label->setFont(font);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(wraps);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setGeometry(place);
    return label;
}

} // namespace

const QString wndAbout::kLocal_Version = QStringLiteral("Version ^0");
const QString wndAbout::kCopyrightTemplate =
    QStringLiteral("\u00A9 2012-[THIS_YEAR] Tarvio Software\nAll rights reserved.");

wndAbout& wndAbout::ShowAboutWindow(bool bringAllToFront)
{
    wndAbout* about = nullptr;
    // When no registered window is a wndAbout, the last cast leaves the pointer null and a new box
    // is made below.
    for (QWidget* window : platform::WindowRegistry::instance().windows()) {
        if ((about = qobject_cast<wndAbout*>(window)))
            break;
    }
    if (!about) {
        // Owned by the window system from here on: it is destroyed when it closes.
        about = new wndAbout;
        // Set here and not in the constructor, so Qt does not delete a box made elsewhere, such as
        // on the stack. The reference answered below must not be used once the box has closed.
        about->setAttribute(Qt::WA_DeleteOnClose);
        about->SetAnimationStyle(kUtilityAnimation);
    }
    about->Show(true);
    if (bringAllToFront)
        CoreApplication::BringAllWindowsToFront();
    return *about;
}

wndAbout::wndAbout()
    : WindowTVX(nullptr,
                Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setWindowTitle(QString());
    auto* content = new QWidget(this);
    setCentralWidget(content);

    // Created in tab order.
    auto* icon = new graphics::ApplicationIconCanvas(content);
    icon->setObjectName(QStringLiteral("cvsAppIcon"));
    icon->move(110, 8);
    m_name = makeLabel(*content, "lblAppName", ShellFonts::SystemFontAtSize(14, true), QRect(24, 84, 236, 18),
                       false);
    m_version = makeLabel(*content, "lblAppVersion", ShellFonts::SmallSystemFontAtSize(10),
                          QRect(24, 110, 236, 13), false);
    m_info = makeLabel(*content, "lblAppInfo", ShellFonts::SmallSystemFont(), QRect(24, 131, 236, 42), true);
    m_copyright = makeLabel(*content, "lblCopyright", ShellFonts::SmallSystemFontAtSize(10),
                            QRect(24, 180, 236, 26), true);

    setFixedSize(284, 226);
    ShellWindowPlacement::CenterOnFrontmostScreen(*this);
}

// The texts go in before the fit at the end, which needs them to find out how many lines they
// take.
void wndAbout::Open()
{
    // The year is the one of the moment the box opens, and stays while it is open.
    const QDate today = QDateTime::currentDateTime().date();
    SetIncludeInWindowMenu(false);
    m_version->setText(
        GlobalLocalization::LocalizeTVX(kLocal_Version, {platform::AppIdentity::shortVersion()}));
    m_name->setText(platform::AppIdentity::programName());
    QString notice = kCopyrightTemplate;
    // Padded with zeros to four digits: 2031 stays "2031", 987 would become "0987".
    notice.replace(QLatin1String("[THIS_YEAR]"),
                   QStringLiteral("%1").arg(today.year(), 4, 10, QLatin1Char('0')));
    m_copyright->setText(notice);
    m_info->setText(QStringLiteral("Edit levels for the popular Macintosh game KRAX!"));

    // The texts need more lines in some fonts than the design allows for.
    if (const int growth = windows::LabelFit::FitLabelsToText(*centralWidget()); growth > 0) {
        // A growth of 13 turns the height of 226 into 239. The constructor centred the smaller
        // box, so it is centred again.
        setFixedSize(width(), height() + growth);
        ShellWindowPlacement::CenterOnFrontmostScreen(*this);
    }
}

void wndAbout::keyPressEvent(QKeyEvent* event)
{
    // Ctrl+[ can yield the escape character under another key code, so the text is checked as well
    // as the key.
    if (event->text().startsWith(kEscape) || event->key() == Qt::Key_Escape) {
        close();
        event->accept();
        return;
    }
    WindowTVX::keyPressEvent(event);
}

} // namespace krax::app
