/*
 * Builds a two-level popup menu from a set of flags and routes the commands' triggers to one
 * callback. The items are all appended first and connected afterwards in a single pass, so one
 * appended after that pass would do nothing when chosen. The caller owns the returned menu, and
 * the submenu and connections go with it.
 */
#include "controls/text/EditContextMenu.h"

#include "graphics/ExtensionMenu.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>

namespace krax::controls::EditContextMenu {
namespace {

namespace ExtensionMenu = graphics::ExtensionMenu;

void append(QMenu& menu, const QString& caption, bool enabled, const char* name)
{
    ExtensionMenu::AppendTVX(menu, caption, QString(), enabled, nullptr, false, QString::fromLatin1(name),
                             true, -1);
}

} // namespace

std::unique_ptr<QMenu> Build(const Enabling& enabling, const std::function<void(QAction& item)>& chosen)
{
    auto menu = std::make_unique<QMenu>();
    append(*menu, QStringLiteral("Undo"), enabling.undo, "EditUndo");
    ExtensionMenu::AddSeparatorTVX(*menu);
    append(*menu, QStringLiteral("Cut"), enabling.cut, "EditCut");
    append(*menu, QStringLiteral("Copy"), enabling.copy, "EditCopy");
    append(*menu, QStringLiteral("Paste"), enabling.paste, "EditPaste");
    append(*menu, QStringLiteral("Delete"), enabling.clear, "EditClear");
    ExtensionMenu::AddSeparatorTVX(*menu);
    append(*menu, QStringLiteral("Select All"), enabling.selectAll, "EditSelectAll");
    ExtensionMenu::AddSeparatorTVX(*menu);

    // Parented here because addMenu() takes no ownership of a submenu passed to it.
    auto* speech = new QMenu(QStringLiteral("Speech"), menu.get());
    append(*speech, QStringLiteral("Start Speaking"), enabling.startSpeaking, "SpeechStartSpeaking");
    append(*speech, QStringLiteral("Stop Speaking"), true, "SpeechStopSpeaking");
    menu->addMenu(speech)->setObjectName(QStringLiteral("EditSpeech"));

    for (QMenu* part : {menu.get(), speech}) {
        for (QAction* item : part->actions()) {
            // The list also holds the separators and the action that opens the submenu, which are
            // no commands.
            if (item->isSeparator() || item->menu())
                continue;
            // The callback is captured by copy, as the menu outlives this call and the reference
            // may not.
            QObject::connect(item, &QAction::triggered, menu.get(), [item, chosen] { chosen(*item); });
        }
    }
    return menu;
}

bool ClipboardHasText()
{
    const QClipboard* clipboard = QGuiApplication::clipboard();
    const QMimeData* data = clipboard ? clipboard->mimeData() : nullptr;
    return data && data->hasText();
}

} // namespace krax::controls::EditContextMenu
