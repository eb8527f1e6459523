/*
 * Turns a message into a laid-out box and shows it, modal or modeless, as a sheet or a window. The
 * text is first normalised and split, then MsgBoxTVX_Setup measures the labels and stacks the
 * controls from top to bottom. MsgBoxTVX picks the frame and the lifetime, and runs the setup
 * before showing the window, because the window's size depends on the text.
 */
#include "app/MsgBoxTVX.h"

#include "app/ShellWindowPlacement.h"
#include "app/ccMsgBox.h"
#include "app/wndMsgBox.h"
#include "graphics/ApplicationIconCanvas.h"
#include "graphics/ExtensionRectControl.h"

#include <QLabel>
#include <QPushButton>

#include <algorithm>
#include <memory>

namespace krax::app {
namespace {

const QString kLineEnd = QStringLiteral("\n");

// The alert-panel animation of the window base.
constexpr qint32 kAlertAnimation = 2;
constexpr int kGapBelowHeading = 8;
constexpr int kGapAboveButton = 12;
constexpr int kGapBelowButton = 20;

} // namespace

QString PrepareMessageText(const QString& message, bool apostrophesToQuotes)
{
    QString text = message;
    if (apostrophesToQuotes)
        text.replace(QLatin1Char('\''), QLatin1Char('"'));
    // CR LF has to be replaced before the single CR. Otherwise "a\r\nb" would become "a\n\nb", and
    // SplitMessage would take the doubled line end for a blank line.
    text.replace(QLatin1String("\r\n"), kLineEnd);
    text.replace(QLatin1Char('\r'), kLineEnd);
    return text;
}

MessageParts SplitMessage(const QString& prepared)
{
    const QString separator = kLineEnd + kLineEnd;
    const qsizetype at = prepared.indexOf(separator);
    if (at < 0)
        return {prepared, QString()};
    // For "A\n\nB" the separator is found at 1, so the heading is "A" and the body starts at 1 + 2
    // = 3 with "B".
    return {prepared.left(at), prepared.mid(at + separator.size())};
}

void MsgBoxTVX_Setup(ccMsgBox& panel, const QString& message, bool apostrophesToQuotes)
{
    using graphics::ExtensionRectControl::GetBestHeightTVX;
    const MessageParts parts = SplitMessage(PrepareMessageText(message, apostrophesToQuotes));
    QLabel& header = *panel.lblHeader();
    QLabel& description = *panel.lblDescription();
    QPushButton& button = *panel.btnDismiss();
    const QWidget& icon = *panel.cvsAppIcon();

    // Without a heading the explanation starts where the heading would have been.
    int descriptionTop = header.y();
    if (!parts.heading.isEmpty()) {
        header.setText(parts.heading);
        // The height is measured after the text is set, since it depends on the text.
        header.resize(header.width(), GetBestHeightTVX(header));
        descriptionTop = header.y() + header.height() + kGapBelowHeading;
    } else {
        header.hide();
    }
    description.setText(parts.body);
    description.move(description.x(), descriptionTop);
    description.resize(description.width(), GetBestHeightTVX(description));

    // The lower of the two bottoms counts, so a short text cannot pull the button up beside the
    // icon. With the explanation ending at 60 and the icon at 84, the button's top is 84 + 12 =
    // 96.
    const int buttonTop = std::max(description.y() + description.height() + kGapAboveButton,
                                   icon.y() + icon.height() + kGapAboveButton);
    button.move(button.x(), buttonTop);
    windows::WindowTVX& window = panel.HostWindow();
    window.setFixedSize(window.width(), buttonTop + button.height() + kGapBelowButton);
}

void MsgBoxTVX(const QString& message, bool apostrophesToQuotes, bool modal, bool asSheet,
               windows::WindowTVX* parent)
{
    // A sheet requested without a parent falls back to a window of its own.
    const bool sheet = asSheet && parent;
    if (modal) {
        // Destroyed when the modal run is over.
        auto window =
            std::make_unique<wndMsgBox>(sheet ? wndMsgBox::Frame::Sheet : wndMsgBox::Frame::MovableModal);
        if (!sheet)
            window->SetAnimationStyle(kAlertAnimation);
        MsgBoxTVX_Setup(window->ctnMsgBox(), message, apostrophesToQuotes);
        if (sheet)
            window->ShowModalWithin(*parent);
        else
            window->ShowModal();
        return;
    }
    // A modeless box outlives this call: it is destroyed when it closes, and
    // a sheet also with its parent.
    auto* window =
        new wndMsgBox(sheet ? wndMsgBox::Frame::Sheet : wndMsgBox::Frame::Document, sheet ? parent : nullptr);
    window->setAttribute(Qt::WA_DeleteOnClose);
    MsgBoxTVX_Setup(window->ctnMsgBox(), message, apostrophesToQuotes);
    if (sheet) {
        window->ShowWithin(*parent, -1);
        return;
    }
    window->SetAnimationStyle(kAlertAnimation);
    // Centring comes after the setup because it needs the final window size.
    ShellWindowPlacement::CenterOnFrontmostScreen(*window);
    window->Show(true);
}

} // namespace krax::app
