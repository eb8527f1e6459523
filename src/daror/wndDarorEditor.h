#pragma once

#include "daror/BevelButton.h"
#include "daror/DisplayBorderCanvas.h"
#include "daror/KRAXDaror.h"
#include "graphics/Picture.h"
#include "platform/FolderItem.h"
#include "platform/MenuCommandTarget.h"
#include "windows/WindowTVX.h"
#include "windows/toolbar/CrossToolbarItemTVX.h"

#include <QHash>
#include <QPointer>
#include <QString>

#include <array>
#include <functional>
#include <optional>
#include <vector>

class QFrame;
class QGroupBox;
class QLabel;
class QMessageBox;
class QPushButton;

namespace krax::controls {
class SidebarListbox;
class TextFieldUndo;
} // namespace krax::controls

namespace krax::graphics {
class Graphics;
}

namespace krax::windows {
class CrossToolbarTVX;
}

namespace krax::daror {

class UpDownArrows;

// The document window of the level editor. It holds one level set, an
// ordered list of levels, and shows one of them at a time on its grid of 15
// by 13 cells framed by the level's border, with the tool chest, the
// level-property buttons, the level navigation and the toolbar around it.
//
// A window is made hidden with all its controls; SetupWindow gives it one
// blank level, loads the level-set file when there is one and shows it.
// The routing of level-set files finds usable windows by their class and
// WindowHasBeenPrepared. The window deletes itself when it closes.
class wndDarorEditor : public windows::WindowTVX, public platform::MenuCommandTarget
{
    Q_OBJECT

public:
    // The content's designed size, which it keeps wherever the labels'
    // texts fit in their designed boxes.
    static constexpr int kWidth = 956;
    static constexpr int kHeight = 554;
    static constexpr int kSetSize = 8;

    // The control sets: each member knows its index in its set.
    class cvsBackdrop : public BevelButton
    {
    public:
        using BevelButton::BevelButton;
    };
    class cvsBorder : public BevelButton
    {
    public:
        using BevelButton::BevelButton;
    };
    class cvsFixedBlocks : public BevelButton
    {
    public:
        using BevelButton::BevelButton;
    };
    class cvsBreakableBlocks : public BevelButton
    {
    public:
        using BevelButton::BevelButton;
    };
    using cvsDisplayBorder = DisplayBorderCanvas;

    explicit wndDarorEditor(QWidget* parent = nullptr);
    ~wndDarorEditor() override;

    // --- The level set ---
    // The window's levels in file order; empty until SetupWindow has run.
    std::vector<KRAXDaror> xLevels;
    qint32 CurrentDaror() const { return CurrentDarorIndex; }
    const QString& Tool() const { return CurrentTool; }
    // False until SetupWindow has run.
    bool WindowHasBeenPrepared() const { return m_windowHasBeenPrepared; }

    // --- Building (run by the constructor) ---
    void Layout();
    void CreateControls();

    // --- Accessors of the controls ---
    QGroupBox* grpDarorInformation() const { return m_grpDarorInformation; }
    QFrame* Separator1() const { return m_separator1; }
    QLabel* Label2() const { return m_label2; }
    controls::TextFieldUndo* txtTime() const { return m_txtTime; }
    QLabel* Label3() const { return m_label3; }
    BevelButton* cvsBackdropAt(qint32 index) const { return member(m_backdrop, index); }
    BevelButton* cvsBorderAt(qint32 index) const { return member(m_border, index); }
    BevelButton* cvsFixedBlocksAt(qint32 index) const { return member(m_fixedBlocks, index); }
    BevelButton* cvsBreakableBlocksAt(qint32 index) const { return member(m_breakableBlocks, index); }
    windows::CrossToolbarTVX* xToolbar() const { return m_xToolbar; }
    QGroupBox* grpJumpToDaror() const { return m_grpJumpToDaror; }
    controls::TextFieldUndo* txtJumpToDaror() const { return m_txtJumpToDaror; }
    QPushButton* btnDisplay() const { return m_btnDisplay; }
    UpDownArrows* udDaror() const { return m_udDaror; }
    QGroupBox* grpToolchest() const { return m_grpToolchest; }
    // A tool-chest button by its name ("cvsToolchestPlayer1" ...), or null.
    BevelButton* ToolchestButton(const QString& name) const;
    // The tool-chest button that stands for the cell code, or null.
    BevelButton* ToolchestButtonForCode(QChar code) const;
    QGroupBox* grpDarorDesign() const { return m_grpDarorDesign; }
    controls::SidebarListbox* lstLines() const { return m_lstLines; }
    DisplayBorderCanvas* cvsDisplayBorderAt(qint32 index) const { return member(m_displayBorder, index); }
    // The widget that holds every control, below the menu bar.
    QWidget* Content() const { return m_content; }

    // --- Control handlers ---
    void txtTime_TextChange(controls::TextFieldUndo& field);
    void cvsBackdrop_Action(BevelButton& button);
    void cvsBorder_Action(BevelButton& button);
    void cvsFixedBlocks_Action(BevelButton& button);
    void cvsBreakableBlocks_Action(BevelButton& button);
    void xToolbar_Action(windows::CrossToolbarTVX& toolbar, const windows::CrossToolbarItemPtr& item);
    bool txtJumpToDaror_KeyDown(controls::TextFieldUndo& field, const QString& key);
    void btnDisplay_Action(QPushButton& button);
    void udDaror_Up(UpDownArrows& arrows);
    void udDaror_Down(UpDownArrows& arrows);
    // The tool-chest buttons share one body: each names its own cell code.
    void cvsToolchest_Action(BevelButton& button, QChar code);
    bool lstLines_CellBackgroundPaint(controls::SidebarListbox& list, graphics::Graphics& g, qint32 row,
                                      qint32 column);
    bool lstLines_CellClick(controls::SidebarListbox& list, qint32 row, qint32 column, qint32 x, qint32 y);
    void lstLines_Change(controls::SidebarListbox& list);
    void cvsDisplayBorder_Paint(DisplayBorderCanvas& canvas, graphics::Graphics& g);

    // --- Menus, loading and set-up ---
    void AddMenuHandlers();
    bool MenuHandler(const QString& itemName) override;
    bool _FileSave_Action();
    bool _FileSaveAs_Action();
    // Does nothing without a file. With one, the window takes it as its own
    // unless it is the game's own levels file, then reads it: a level list in
    // the file replaces the window's levels (levels whose grid is not 195
    // cells long are left out); a file that cannot be read, or holds no level
    // list, is reported and leaves the levels as they were. With a file it
    // ends unchanged, showing level 1.
    void LoadLevelsFromFile(const std::optional<platform::FolderItem>& file, bool isGameLevels);
    // Gives the window one blank level with the breakable block as tool,
    // shows it, loads the file (if any) and shows the window.
    void SetupWindow(const std::optional<platform::FolderItem>& file, bool isGameLevels);

    // Shows the level at the index, brought into the level set's range.
    void DisplayDaror(qint32 index);

    // --- Level display, grid editing, tool chest and level properties ---
    // Gives the fifteen tools that look the same on every level and the 32
    // level-property buttons their icons; the first call does it, later calls
    // do nothing.
    void AssignButtonIcons();

    // --- Saving, level commands and the window's events ---
    // Writes every level to the window's file, or to a file the user picks:
    // always with `saveAs`, and without it when the window has no file, its
    // file cannot be written, or its file could not be read (so that a file
    // the window never understood is not overwritten unasked). True once the
    // file holds the levels; then the window stands for that file, its grids
    // become the ones Reset Daror restores and it is unchanged.
    bool SaveDaror(bool saveAs);
    // Runs the toolbar command of that item identifier; others do nothing.
    void ToolbarHandleClickTVX(const QString& identifier);
    // Inserts a new default level after the one on display, without showing it.
    void AddBlankDaror();

protected:
    bool CancelClose(bool appQuitting) override;
    void EnableMenuItems() override;
    void Close() override;
    void changeEvent(QEvent* event) override;

private:
    // Set while the window's file is one that could not be read as a level
    // set; cleared by a save or a successful read.
    bool m_fileNotRead = false;

private:
    template <typename T>
    static T* member(const std::array<T*, kSetSize>& set, qint32 index)
    {
        return index >= 0 && index < kSetSize ? set[static_cast<size_t>(index)] : nullptr;
    }

    void _CreateControls0();
    void _CreateControls1();
    void _CreateControls2();
    // Every control in tab order, also those that take no focus.
    std::vector<QWidget*> TabChain() const;
    void SetTabOrder();
    // Makes room for the labels' texts where the program's font needs more
    // than the design gives them.
    void FitToText();
    QGroupBox* MakeGroup(const QString& name, const QString& caption, const QRect& place);
    BevelButton* MakeToolchestButton(const QString& name, QChar code, int left, int top);

    void ToolbarInitialize();
    void UpdateToolbarEnabled();
    void LoadToolchest();
    void AdjustPressedThemeButtons();
    void SetPressedTool(const QString& code);
    void UpdateWindowTitle();

    // --- Level display, grid editing, tool chest and level properties ---
    // The grid text of the cells as the cell tags hold them now.
    QString GridFromCellTags();
    // Sets a level-property field of the level on display from a button and
    // brings what shows it up to date.
    void SetDarorProperty(qint32 KRAXDaror::*field, qint32 value, bool redrawBorder);
    void RedrawDisplayBorder();
    KRAXDaror* DarorOnDisplay();
    // KRAXCore::GetSprite of the code for the level, cut once per display.
    graphics::PictureRef CellSprite(const QString& code, const KRAXDaror& level);
    bool m_buttonIconsAssigned = false;
    QHash<quint64, graphics::PictureRef> m_cellSprites;

    bool m_windowHasBeenPrepared = false;
    qint32 CurrentDarorIndex = 0;
    bool assigningValues = false;
    QString CurrentTool;
    QPointer<QMessageBox> wMsg;
    QHash<QString, std::function<bool()>> m_menuHandlers;

    QWidget* m_content = nullptr;
    QGroupBox* m_grpDarorInformation = nullptr;
    QFrame* m_separator1 = nullptr;
    QLabel* m_label2 = nullptr;
    controls::TextFieldUndo* m_txtTime = nullptr;
    QLabel* m_label3 = nullptr;
    std::array<BevelButton*, kSetSize> m_backdrop{};
    std::array<BevelButton*, kSetSize> m_border{};
    std::array<BevelButton*, kSetSize> m_fixedBlocks{};
    std::array<BevelButton*, kSetSize> m_breakableBlocks{};
    windows::CrossToolbarTVX* m_xToolbar = nullptr;
    QGroupBox* m_grpJumpToDaror = nullptr;
    controls::TextFieldUndo* m_txtJumpToDaror = nullptr;
    QPushButton* m_btnDisplay = nullptr;
    UpDownArrows* m_udDaror = nullptr;
    QGroupBox* m_grpToolchest = nullptr;
    // In creation order, each with the cell code it stands for.
    std::vector<std::pair<BevelButton*, QChar>> m_toolchest;
    QGroupBox* m_grpDarorDesign = nullptr;
    controls::SidebarListbox* m_lstLines = nullptr;
    std::array<DisplayBorderCanvas*, kSetSize> m_displayBorder{};
};

} // namespace krax::daror
