#include "daror/wndDarorEditor.h"

#include "app/App.h"
#include "app/MenuMainItems.h"
#include "app/MsgBoxTVX.h"
#include "app/ProgramPictures.h"
#include "app/WindowStatePrefs.h"
#include "app/myFileTypes.h"
#include "controls/sidebar_listbox/SidebarListbox.h"
#include "controls/text/TextFieldUndo.h"
#include "daror/BossCellInfo.h"
#include "daror/DarorSetFile.h"
#include "daror/KRAXCoreImages.h"
#include "daror/UpDownArrows.h"
#include "foundation/files/FileDialogs.h"
#include "foundation/util/UniversalExtension.h"
#include "graphics/Graphics.h"
#include "graphics/Picture.h"
#include "graphics/PictureTVX.h"
#include "platform/ModalSeam.h"
#include "windows/LabelFit.h"
#include "windows/toolbar/CrossToolbarTVX.h"

#include <QAction>
#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QLayout>
#include <QMessageBox>
#include <QPalette>
#include <QPushButton>
#include <QRegularExpressionValidator>

#include <algorithm>
#include <memory>
#include <tuple>

namespace krax::daror {
namespace {

constexpr int kCell = 32;
constexpr int kButton = 40;
// The grid's place in the window; the border band is one cell wide around it.
const QRect kGrid(412, 74, KRAXDaror::kColumns* kCell, KRAXDaror::kRows* kCell);

// Where each border canvas lies: left, right, top and bottom edge, then the
// bottom-left, bottom-right, top-right and top-left corner.
const std::array<QRect, wndDarorEditor::kSetSize> kBorderPlaces{{
    {380, 74, 32, 416},
    {892, 74, 32, 416},
    {412, 42, 480, 32},
    {412, 490, 480, 32},
    {380, 490, 32, 32},
    {892, 490, 32, 32},
    {892, 42, 32, 32},
    {380, 42, 32, 32},
}};

// The tool chest in creation order: name, cell code, left, top and its place
// in the tab order of its group (down the left column, then the right one).
struct ToolPlace
{
    const char* name;
    char code;
    int left;
    int top;
    int tabIndex;
};
const std::array<ToolPlace, 18> kToolchest{{
    {"cvsToolchestPlayer1", 'X', 264, 44, 0},
    {"cvsToolchestPlayer2", 'Y', 304, 44, 9},
    {"cvsToolchestTeleport", '+', 264, 84, 1},
    {"cvsToolchestCoin", '3', 304, 84, 10},
    {"cvsToolchestBlockBreakable", '2', 264, 124, 2},
    {"cvsToolchestBlockFixed", '1', 304, 124, 11},
    {"cvsToolchestEnemyA", 'A', 264, 164, 3},
    {"cvsToolchestEnemyB", 'B', 304, 164, 12},
    {"cvsToolchestEnemyC", 'C', 264, 204, 4},
    {"cvsToolchestEnemyD", 'D', 304, 204, 13},
    {"cvsToolchestEnemyE", 'E', 264, 244, 5},
    {"cvsToolchestEnemyF", 'F', 304, 244, 14},
    {"cvsToolchestEnemyG", 'G', 264, 284, 6},
    {"cvsToolchestEnemyI", 'I', 264, 324, 7},
    {"cvsToolchestEnemyJ", 'J', 304, 324, 16},
    {"cvsToolchestEnemyBoss", '*', 264, 364, 8},
    {"cvsToolchestEnemyEraser", '0', 304, 364, 17},
    {"cvsToolchestEnemyH", 'H', 304, 284, 15},
}};

// The border canvases' places in the tab order of their group, by index; the
// grid between them has 4.
constexpr std::array<int, wndDarorEditor::kSetSize> kBorderTabIndexes{1, 7, 3, 5, 2, 8, 6, 0};
constexpr int kGridTabIndex = 4;

// The text fields are white with black text, and the labels black, whatever
// the desktop's palette: the digits stand on the same white as the design.
void setTextFieldColours(QWidget& field)
{
    QPalette colours = field.palette();
    colours.setColor(QPalette::Base, Qt::white);
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
        colours.setColor(group, QPalette::Text, Qt::black);
    // A disabled field still reads as one, in grey on the same white.
    colours.setColor(QPalette::Disabled, QPalette::Text, Qt::darkGray);
    field.setPalette(colours);
}

void setLabelColour(QWidget& label)
{
    QPalette colours = label.palette();
    colours.setColor(QPalette::WindowText, Qt::black);
    label.setPalette(colours);
}

// Places a control given in window coordinates inside its group box.
void place(QWidget& control, const QRect& inWindow)
{
    const QWidget* group = control.parentWidget();
    const QPoint origin = group && group->inherits("QGroupBox") ? group->pos() : QPoint();
    control.setGeometry(inWindow.translated(-origin));
}

controls::TextFieldUndo* makeDigitField(QWidget* group, const QString& name, int digits,
                                        const QRect& inWindow)
{
    auto* field = new controls::TextFieldUndo(group);
    field->setObjectName(name);
    field->setMaxLength(digits);
    // Only what the digit mask admits: up to `digits` digits.
    field->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,%1}").arg(digits)), field));
    field->SetCaptureEnterKey(false);
    field->SetURLField(false);
    field->SetCurrencyField(false);
    field->SetPassword(false);
    setTextFieldColours(*field);
    place(*field, inWindow);
    return field;
}

QLabel* makeLabel(QWidget* group, const QString& name, const QString& text, Qt::Alignment align,
                  const QRect& inWindow)
{
    auto* label = new QLabel(text, group);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(align | Qt::AlignVCenter);
    setLabelColour(*label);
    place(*label, inWindow);
    return label;
}

QIcon iconOf(const graphics::PictureRef& picture)
{
    return picture ? QIcon(QPixmap::fromImage(picture->image())) : QIcon();
}

// --- Level display, grid editing, tool chest and level properties ---

const QString kFloor = QStringLiteral("0");
const QString kBoss = QStringLiteral("*");
constexpr qint32 kBossSize = 3;
constexpr qint32 kBreakableStep = 4;     // breakable-block ids are four times the style
constexpr qint32 kLongestTime = 9999999; // the most the time field's seven digits hold
// The border canvases' indexes.
constexpr qint32 kBorderLeft = 0;
constexpr qint32 kBorderRight = 1;
constexpr qint32 kBorderTop = 2;
constexpr qint32 kBorderBottom = 3;
// The tools in the order their pressed states are set.
constexpr std::array<char16_t, 18> kToolOrder{u'X', u'Y', u'+', u'3', u'2', u'1', u'A', u'B', u'C',
                                              u'D', u'E', u'F', u'G', u'H', u'I', u'J', u'*', u'0'};

bool isPlayer(const QString& code)
{
    return code.compare(QLatin1String("X"), Qt::CaseInsensitive) == 0 ||
           code.compare(QLatin1String("Y"), Qt::CaseInsensitive) == 0;
}

// The block tools and the eraser look like the level on display.
bool dependsOnLevel(QChar code)
{
    return code == u'1' || code == u'2' || code == u'0';
}

// The code a cell tag holds; empty for a tag that holds none.
QString tagText(const foundation::Variant& tag)
{
    const foundation::Text* text = tag.as<foundation::Text>();
    return text ? text->toString() : QString();
}

// The value of the text's leading decimal digits, 0 without any, and no more
// than `most`.
qint32 leadingDigitsValue(const QString& text, qint32 most)
{
    qint64 value = 0;
    for (const QChar character : text) {
        if (character < u'0' || character > u'9')
            break;
        value = qMin<qint64>(value * 10 + (character.unicode() - u'0'), most);
    }
    return static_cast<qint32>(value);
}

// A cell's picture at the cell's top-left corner, unscaled; a cell shows no
// more of it than its own 32 by 32 pixels.
void drawTile(graphics::Graphics& g, const graphics::PictureRef& picture)
{
    if (!picture)
        return;
    const int width = qMin(picture->width(), KRAXCore::kTileSize);
    const int height = qMin(picture->height(), KRAXCore::kTileSize);
    g.drawPicture(*picture, 0, 0, width, height, 0, 0, width, height);
}

// The cell's 32 by 32 block of the full-size boss; the cell's floor shows
// through the boss's transparent pixels.
void drawBossBlock(graphics::Graphics& g, const BossCellInfo& boss)
{
    const graphics::PictureRef picture = KRAXCore::picHeadBossActualSize();
    if (!picture)
        return;
    const int size = KRAXCore::kTileSize;
    const QRect block(size * boss.DrawBlockX, size * boss.DrawBlockY, size, size);
    if (picture->image().rect().contains(block)) {
        g.drawPicture(*picture, 0, 0, size, size, block.x(), block.y(), size, size);
        return;
    }
    // A boss picture smaller than 3 by 3 blocks: what it lacks is transparent.
    if (const graphics::PictureRef cut = graphics::Picture::fromImage(picture->image().copy(block)))
        g.drawPicture(*cut, 0, 0, size, size, 0, 0, size, size);
}

} // namespace

wndDarorEditor::wndDarorEditor(QWidget* parent)
    : WindowTVX(parent)
{
    setAttribute(Qt::WA_DeleteOnClose);
    Layout();
    CreateControls();
    AddMenuHandlers();
}

wndDarorEditor::~wndDarorEditor() = default;

void wndDarorEditor::Layout()
{
    setWindowTitle(QStringLiteral("Daror Editor"));
    m_content = new QWidget(this);
    m_content->setObjectName(QStringLiteral("content"));
    // The content keeps its designed size; the window grows only by its menu
    // bar, and the user cannot resize it (a zoom keeps this size too).
    m_content->setFixedSize(kWidth, kHeight);
    setCentralWidget(m_content);
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    SetHasMaximizeBoxTVX(false);
    SetHasMinimizeBoxTVX(true);
    SetHasCloseBoxTVX(true);
    resize(kWidth, kHeight);
}

void wndDarorEditor::CreateControls()
{
    _CreateControls0();
    _CreateControls1();
    _CreateControls2();
    FitToText();
    SetTabOrder();
    // A new window starts in the first control of the tab order, the level
    // number, so that typing does not change the level before the user means to.
    for (QWidget* control : TabChain()) {
        if (control->focusPolicy() & Qt::TabFocus) {
            control->setFocus(Qt::OtherFocusReason);
            break;
        }
    }
}

void wndDarorEditor::FitToText()
{
    // A desktop font larger than the design's gives the time row's labels the
    // room they need, wider first, so that each is then as tall as one line
    // at its new width; their group grows by as much as they push its
    // controls on, and keeps its margins.
    QWidget& group = *m_grpDarorInformation;
    const int wider = windows::LabelFit::FitLabelsToTextWidth(group);
    const int taller = windows::LabelFit::FitLabelsToText(group);
    if (wider == 0 && taller == 0)
        return;
    // The groups to its right make way, the one above it keeps one edge with
    // it, and the content grows by what that takes; where the labels fit,
    // the window keeps its designed size.
    const QSize reach = windows::LabelFit::Grow(group, QSize(wider, taller));
    m_grpJumpToDaror->resize(m_grpJumpToDaror->width() + wider, m_grpJumpToDaror->height());
    m_content->setFixedSize(m_content->size() + reach);
}

std::vector<QWidget*> wndDarorEditor::TabChain() const
{
    // Tab goes through the group boxes in their order, and within a group
    // through its controls by their place in it.
    struct Stop
    {
        int group;
        int index; // -1: the group box itself
        QWidget* control;
    };
    std::vector<Stop> stops{
        {0, -1, m_grpJumpToDaror},
        {0, 0, m_txtJumpToDaror},
        {0, 1, m_udDaror},
        {0, 2, m_btnDisplay},
        {1, -1, m_grpDarorInformation},
        {1, 0, m_label2},
        {1, 1, m_separator1},
        {1, 10, m_txtTime},
        {1, 27, m_label3},
        {2, -1, m_grpToolchest},
        {3, -1, m_grpDarorDesign},
        {3, kGridTabIndex, m_lstLines},
    };
    for (int i = 0; i < kSetSize; ++i) {
        const auto at = static_cast<size_t>(i);
        stops.push_back({1, 2 + i, m_backdrop[at]});
        stops.push_back({1, 11 + i, m_border[at]});
        stops.push_back({1, 19 + i, m_fixedBlocks[at]});
        stops.push_back({1, 28 + i, m_breakableBlocks[at]});
        stops.push_back({3, kBorderTabIndexes[at], m_displayBorder[at]});
    }
    for (size_t n = 0; n < m_toolchest.size() && n < kToolchest.size(); ++n)
        stops.push_back({2, kToolchest[n].tabIndex, m_toolchest[n].first});
    std::stable_sort(stops.begin(), stops.end(), [](const Stop& a, const Stop& b) {
        return std::tie(a.group, a.index) < std::tie(b.group, b.index);
    });
    std::vector<QWidget*> chain;
    chain.reserve(stops.size());
    for (const Stop& stop : stops)
        chain.push_back(stop.control);
    return chain;
}

void wndDarorEditor::SetTabOrder()
{
    // Qt links only controls that take the focus; the others are passed over.
    QWidget* previous = nullptr;
    for (QWidget* control : TabChain()) {
        if (control->focusPolicy() == Qt::NoFocus)
            continue;
        if (previous)
            QWidget::setTabOrder(previous, control);
        previous = control;
    }
}

QGroupBox* wndDarorEditor::MakeGroup(const QString& name, const QString& caption, const QRect& place)
{
    auto* group = new QGroupBox(caption, m_content);
    group->setObjectName(name);
    group->setGeometry(place);
    return group;
}

void wndDarorEditor::_CreateControls0()
{
    m_grpDarorInformation = MakeGroup(QStringLiteral("grpDarorInformation"),
                                      QStringLiteral("Daror Information"), QRect(20, 86, 220, 406));
    m_separator1 = new QFrame(m_grpDarorInformation);
    m_separator1->setObjectName(QStringLiteral("Separator1"));
    m_separator1->setFrameShape(QFrame::HLine);
    m_separator1->setFrameShadow(QFrame::Sunken);
    place(*m_separator1, QRect(32, 145, 196, 2));
    m_label2 = makeLabel(m_grpDarorInformation, QStringLiteral("Label2"), QStringLiteral("Time:"),
                         Qt::AlignRight, QRect(32, 117, 40, 17));
    m_txtTime = makeDigitField(m_grpDarorInformation, QStringLiteral("txtTime"), 7, QRect(84, 114, 74, 22));
    connect(m_txtTime, &controls::TextFieldUndo::textChange, this,
            [this] { txtTime_TextChange(*m_txtTime); });
    m_label3 = makeLabel(m_grpDarorInformation, QStringLiteral("Label3"), QStringLiteral("seconds"),
                         Qt::AlignLeft, QRect(166, 117, 62, 17));

    // The level-property buttons, one column a set.
    const auto makeSet = [this](std::array<BevelButton*, kSetSize>& set, const QString& name, int left,
                                auto make, void (wndDarorEditor::*handler)(BevelButton&), bool downwards) {
        for (int n = 0; n < kSetSize; ++n) {
            const int i = downwards ? kSetSize - 1 - n : n;
            BevelButton* button = make(i, m_grpDarorInformation);
            button->setObjectName(name);
            button->SetButtonType(BevelButton::kPlain);
            place(*button, QRect(left, 159 + kButton * i, kButton, kButton));
            connect(button, &QToolButton::clicked, this,
                    [this, button, handler] { (this->*handler)(*button); });
            set[static_cast<size_t>(i)] = button;
        }
    };
    makeSet(
        m_backdrop, QStringLiteral("cvsBackdrop"), 32,
        [](int i, QWidget* p) -> BevelButton* { return new cvsBackdrop(i, p); },
        &wndDarorEditor::cvsBackdrop_Action, false);
    makeSet(
        m_border, QStringLiteral("cvsBorder"), 84,
        [](int i, QWidget* p) -> BevelButton* { return new cvsBorder(i, p); },
        &wndDarorEditor::cvsBorder_Action, false);
    makeSet(
        m_fixedBlocks, QStringLiteral("cvsFixedBlocks"), 136,
        [](int i, QWidget* p) -> BevelButton* { return new cvsFixedBlocks(i, p); },
        &wndDarorEditor::cvsFixedBlocks_Action, true);
    makeSet(
        m_breakableBlocks, QStringLiteral("cvsBreakableBlocks"), 188,
        [](int i, QWidget* p) -> BevelButton* { return new cvsBreakableBlocks(i, p); },
        &wndDarorEditor::cvsBreakableBlocks_Action, false);
}

void wndDarorEditor::_CreateControls1()
{
    m_xToolbar = new windows::CrossToolbarTVX(this);
    m_xToolbar->setObjectName(QStringLiteral("xToolbar"));
    connect(m_xToolbar, &windows::CrossToolbarTVX::action, this,
            [this](windows::CrossToolbarTVX* toolbar, const windows::CrossToolbarItemPtr& item) {
                xToolbar_Action(*toolbar, item);
            });

    m_grpJumpToDaror =
        MakeGroup(QStringLiteral("grpJumpToDaror"), QStringLiteral("Jump to Daror"), QRect(20, 14, 220, 65));
    m_txtJumpToDaror =
        makeDigitField(m_grpJumpToDaror, QStringLiteral("txtJumpToDaror"), 8, QRect(32, 44, 80, 22));
    m_txtJumpToDaror->SetKeyDownHandler(
        [this](const QString& key) { return txtJumpToDaror_KeyDown(*m_txtJumpToDaror, key); });
    m_btnDisplay = new QPushButton(QStringLiteral("Display"), m_grpJumpToDaror);
    m_btnDisplay->setObjectName(QStringLiteral("btnDisplay"));
    m_btnDisplay->setAutoDefault(false);
    m_btnDisplay->setDefault(false);
    place(*m_btnDisplay, QRect(144, 44, 84, 20));
    connect(m_btnDisplay, &QPushButton::clicked, this, [this] { btnDisplay_Action(*m_btnDisplay); });
    m_udDaror = new UpDownArrows(m_grpJumpToDaror);
    m_udDaror->setObjectName(QStringLiteral("udDaror"));
    place(*m_udDaror, QRect(119, 44, 13, 23));
    connect(m_udDaror, &UpDownArrows::up, this, [this] { udDaror_Up(*m_udDaror); });
    connect(m_udDaror, &UpDownArrows::down, this, [this] { udDaror_Down(*m_udDaror); });

    m_grpToolchest =
        MakeGroup(QStringLiteral("grpToolchest"), QStringLiteral("Toolchest"), QRect(252, 14, 104, 402));
    for (const ToolPlace& tool : kToolchest)
        MakeToolchestButton(QString::fromLatin1(tool.name), QChar::fromLatin1(tool.code), tool.left,
                            tool.top);
}

BevelButton* wndDarorEditor::MakeToolchestButton(const QString& name, QChar code, int left, int top)
{
    auto* button = new BevelButton(-1, m_grpToolchest);
    button->setObjectName(name);
    button->SetButtonType(BevelButton::kToggle);
    place(*button, QRect(left, top, kButton, kButton));
    connect(button, &QToolButton::clicked, this,
            [this, button, code] { cvsToolchest_Action(*button, code); });
    m_toolchest.emplace_back(button, code);
    return button;
}

void wndDarorEditor::_CreateControls2()
{
    m_grpDarorDesign =
        MakeGroup(QStringLiteral("grpDarorDesign"), QStringLiteral("Daror Design"), QRect(368, 14, 568, 520));

    m_lstLines = new controls::SidebarListbox(m_grpDarorDesign);
    m_lstLines->setObjectName(QStringLiteral("lstLines"));
    m_lstLines->SetColumnCount(KRAXDaror::kColumns);
    m_lstLines->SetColumnWidths(QStringLiteral("32,32,32,32,32,32,32,32,32,32,32,32,32,32,32"));
    m_lstLines->SetDefaultRowHeight(kCell);
    m_lstLines->SetHasHeading(false);
    m_lstLines->SetHeadingIndex(-1);
    m_lstLines->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_lstLines->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_lstLines->setFrameShape(QFrame::NoFrame);
    m_lstLines->SetShowGridLines(false);
    m_lstLines->SetBackgroundStyle(controls::SidebarListbox::Default);
    m_lstLines->SetSelectionType(controls::Listbox::SelectionSingle);
    m_lstLines->SetRequiresSelection(false);
    m_lstLines->SetColumnsResizable(false);
    m_lstLines->SetColumnsResizableFromRows(false);
    m_lstLines->SetEnableDrag(false);
    m_lstLines->SetEnableDragReorder(false);
    m_lstLines->SetHierarchical(false);
    m_lstLines->SetSearchOnKeydown(true);
    m_lstLines->SetDefaultSearchColumn(0);
    m_lstLines->SetCustomRowPictureColumn(-1);
    m_lstLines->SetSkipDefaultIndent(false);
    m_lstLines->SetHasRightBorder(false);
    m_lstLines->SetCompareRowsCellTag(false);
    m_lstLines->SetLastClickedRow(0);
    m_lstLines->SetLastClickedColumn(0);
    place(*m_lstLines, kGrid);
    m_lstLines->SetCellBackgroundPaintHandler([this](graphics::Graphics& g, qint32 row, qint32 column) {
        return lstLines_CellBackgroundPaint(*m_lstLines, g, row, column);
    });
    m_lstLines->SetCellClickHandler([this](qint32 row, qint32 column, qint32 x, qint32 y) {
        return lstLines_CellClick(*m_lstLines, row, column, x, y);
    });
    connect(m_lstLines, &controls::SidebarListbox::change, this, [this] { lstLines_Change(*m_lstLines); });

    for (int i = 0; i < kSetSize; ++i) {
        auto* canvas = new cvsDisplayBorder(i, m_grpDarorDesign);
        canvas->setObjectName(QStringLiteral("cvsDisplayBorder"));
        place(*canvas, kBorderPlaces[static_cast<size_t>(i)]);
        connect(canvas, &graphics::CanvasTVX::paint, this,
                [this, canvas](graphics::Graphics& g) { cvsDisplayBorder_Paint(*canvas, g); });
        m_displayBorder[static_cast<size_t>(i)] = canvas;
    }
}

BevelButton* wndDarorEditor::ToolchestButton(const QString& name) const
{
    for (const auto& [button, code] : m_toolchest)
        if (button->objectName() == name)
            return button;
    return nullptr;
}

BevelButton* wndDarorEditor::ToolchestButtonForCode(QChar code) const
{
    for (const auto& [button, own] : m_toolchest)
        if (own.toUpper() == code.toUpper())
            return button;
    return nullptr;
}

// --- Handlers ---

void wndDarorEditor::txtTime_TextChange(controls::TextFieldUndo& field)
{
    if (assigningValues)
        return;
    KRAXDaror* level = DarorOnDisplay();
    if (!level)
        return;
    level->Time = leadingDigitsValue(field.text(), kLongestTime);
    setWindowModified(true);
}

void wndDarorEditor::cvsBackdrop_Action(BevelButton& button)
{
    if (assigningValues)
        return;
    SetDarorProperty(&KRAXDaror::BGPatternID, button.Index() + 1, false);
}

void wndDarorEditor::cvsBorder_Action(BevelButton& button)
{
    if (assigningValues)
        return;
    SetDarorProperty(&KRAXDaror::BorderID, button.Index(), true);
}

void wndDarorEditor::cvsFixedBlocks_Action(BevelButton& button)
{
    if (assigningValues)
        return;
    SetDarorProperty(&KRAXDaror::FixedBlockID, button.Index(), false);
}

void wndDarorEditor::cvsBreakableBlocks_Action(BevelButton& button)
{
    if (assigningValues)
        return;
    SetDarorProperty(&KRAXDaror::BreakableBlockID, kBreakableStep * button.Index(), false);
}

void wndDarorEditor::xToolbar_Action(windows::CrossToolbarTVX&, const windows::CrossToolbarItemPtr& item)
{
    if (item)
        ToolbarHandleClickTVX(item->Identifier);
}

bool wndDarorEditor::txtJumpToDaror_KeyDown(controls::TextFieldUndo&, const QString& key)
{
    if (key.size() != 1)
        return false;
    switch (key.at(0).unicode()) {
    case 13: // Return
    case 3:  // Enter
        m_btnDisplay->click();
        return true;
    case 30: // up arrow
        DisplayDaror(CurrentDarorIndex + 1);
        return true;
    case 31: // down arrow
        DisplayDaror(CurrentDarorIndex - 1);
        return true;
    default:
        return false;
    }
}

void wndDarorEditor::btnDisplay_Action(QPushButton&)
{
    // The field shows level numbers from 1; the display clamps what is past either end.
    using namespace foundation::UniversalExtension;
    DisplayDaror(toInt32(leadingNumber(m_txtJumpToDaror->text()) - 1));
}

void wndDarorEditor::udDaror_Up(UpDownArrows&)
{
    DisplayDaror(CurrentDarorIndex + 1);
}

void wndDarorEditor::udDaror_Down(UpDownArrows&)
{
    DisplayDaror(CurrentDarorIndex - 1);
}

void wndDarorEditor::cvsToolchest_Action(BevelButton&, QChar code)
{
    if (assigningValues)
        return;
    SetPressedTool(QString(code));
}

bool wndDarorEditor::lstLines_CellBackgroundPaint(controls::SidebarListbox& list, graphics::Graphics& g,
                                                  qint32 row, qint32 column)
{
    if (!list.CellInBounds(row, column))
        return true;
    const KRAXDaror* level = DarorOnDisplay();
    if (!level)
        return true;
    // The level's floor under every cell, then what stands on it; a code the
    // game has no picture for shows the error picture.
    drawTile(g, CellSprite(kFloor, *level));
    const foundation::Variant tag = list.CellTag(row, column);
    if (const BossCellInfo* boss = tag.object<BossCellInfo>())
        drawBossBlock(g, *boss);
    else
        drawTile(g, CellSprite(tagText(tag), *level));
    return true;
}

bool wndDarorEditor::lstLines_CellClick(controls::SidebarListbox& list, qint32 row, qint32 column, qint32,
                                        qint32)
{
    if (!list.CellInBounds(row, column) || !DarorOnDisplay())
        return false;
    const QString tool = CurrentTool;
    const auto bossAt = [&list](qint32 r, qint32 c) -> std::optional<BossCellInfo> {
        const foundation::Variant tag = list.CellTag(r, c);
        if (const BossCellInfo* boss = tag.object<BossCellInfo>())
            return *boss;
        return std::nullopt;
    };
    const auto removeBoss = [&list](const BossCellInfo& boss) {
        // The rebuilt grid text then holds "0" for the rest of its body.
        list.SetCellTag(boss.PrimaryRow, boss.PrimaryColumn, foundation::Variant(kFloor));
    };

    // Any click on a boss removes that boss.
    if (const auto boss = bossAt(row, column))
        removeBoss(*boss);

    if (isPlayer(tool)) {
        // One player of each kind: the old one goes.
        for (qint32 r = 0; r < list.ListCount(); ++r)
            for (qint32 c = 0; c < list.ColumnCount(); ++c)
                if (tagText(list.CellTag(r, c)).compare(tool, Qt::CaseInsensitive) == 0)
                    list.SetCellTag(r, c, foundation::Variant(kFloor));
    } else if (tool == kBoss) {
        // The new boss's 3 by 3 area is cleared, and every boss reaching into
        // it is removed whole; what lies beyond the grid's edges is not there.
        for (qint32 r = row; r < row + kBossSize; ++r)
            for (qint32 c = column; c < column + kBossSize; ++c) {
                if (!list.CellInBounds(r, c))
                    continue;
                if (const auto boss = bossAt(r, c))
                    removeBoss(*boss);
                else
                    list.SetCellTag(r, c, foundation::Variant(kFloor));
            }
    }

    list.SetCellTag(row, column, foundation::Variant(tool));
    DarorOnDisplay()->GridDescString = GridFromCellTags();
    // Every click counts as an edit, also one that leaves the grid as it was.
    setWindowModified(true);
    DisplayDaror(CurrentDarorIndex);
    return false;
}

QString wndDarorEditor::GridFromCellTags()
{
    QString grid;
    grid.reserve(KRAXDaror::kCellCount);
    for (qint32 r = 0; r < m_lstLines->ListCount(); ++r)
        for (qint32 c = 0; c < m_lstLines->ColumnCount(); ++c) {
            const foundation::Variant tag = m_lstLines->CellTag(r, c);
            if (const BossCellInfo* boss = tag.object<BossCellInfo>()) {
                grid += boss->DrawBlockX == 0 && boss->DrawBlockY == 0 ? kBoss : kFloor;
                continue;
            }
            // A cell without a code is empty floor, so that no later cell moves up.
            const QString code = tagText(tag);
            grid += code.isEmpty() ? kFloor : code;
        }
    return grid;
}

void wndDarorEditor::lstLines_Change(controls::SidebarListbox&)
{
    UpdateToolbarEnabled();
}

void wndDarorEditor::cvsDisplayBorder_Paint(DisplayBorderCanvas& canvas, graphics::Graphics& g)
{
    const KRAXDaror* level = DarorOnDisplay();
    if (!level)
        return;
    const qint32 index = canvas.Index();
    const graphics::PictureRef piece = KRAXCore::GetBorder(level->BorderID, index);
    if (!piece)
        return;
    // The edges repeat their piece along their length, the corners show it once.
    const bool across = index == kBorderTop || index == kBorderBottom;
    const bool down = index == kBorderLeft || index == kBorderRight;
    const int stepX = across ? KRAXCore::kTileSize : canvas.width();
    const int stepY = down ? KRAXCore::kTileSize : canvas.height();
    for (int y = 0; y < canvas.height(); y += stepY)
        for (int x = 0; x < canvas.width(); x += stepX)
            g.drawPicture(*piece, x, y, piece->width(), piece->height(), 0, 0, piece->width(),
                          piece->height());
}

// --- Menus ---

void wndDarorEditor::AddMenuHandlers()
{
    m_menuHandlers.insert(QStringLiteral("FileSave"), [this] { return _FileSave_Action(); });
    m_menuHandlers.insert(QStringLiteral("FileSaveAs"), [this] { return _FileSaveAs_Action(); });
    m_menuHandlers.insert(QStringLiteral("WindowMinimize"), [this] { return WindowMinimizeAction(); });
    m_menuHandlers.insert(QStringLiteral("WindowZoom"), [this] { return WindowZoomAction(); });
    m_menuHandlers.insert(QStringLiteral("FileClose"), [this] { return FileCloseAction(); });
    m_menuHandlers.insert(QStringLiteral("ViewHideShowToolbar"),
                          [this] { return ViewHideShowToolbarAction(); });
    m_menuHandlers.insert(QStringLiteral("ViewCustomizeToolbar"),
                          [this] { return ViewCustomizeToolbarAction(); });
}

bool wndDarorEditor::MenuHandler(const QString& itemName)
{
    const auto handler = m_menuHandlers.constFind(itemName);
    return handler != m_menuHandlers.constEnd() && (*handler)();
}

bool wndDarorEditor::_FileSave_Action()
{
    SaveDaror(false);
    return true;
}

bool wndDarorEditor::_FileSaveAs_Action()
{
    SaveDaror(true);
    return true;
}

void wndDarorEditor::EnableMenuItems()
{
    if (QAction* save = app::FileSave())
        save->setEnabled(isWindowModified());
    if (QAction* saveAs = app::FileSaveAs())
        saveAs->setEnabled(true);
}

void wndDarorEditor::changeEvent(QEvent* event)
{
    WindowTVX::changeEvent(event);
    if (event->type() == QEvent::ModifiedChange)
        m_xToolbar->SetButtonEnabled(QStringLiteral("btnSave"), isWindowModified());
}

bool wndDarorEditor::CancelClose(bool)
{
    // One question at a time: while it is up, the window stays.
    if (!wMsg.isNull())
        return true;
    if (!isWindowModified())
        return false;

    Show(true);
    QMessageBox box(this);
    wMsg = &box;
    box.setWindowModality(Qt::WindowModal);
    box.setIcon(QMessageBox::Warning);
    box.setText(QStringLiteral("Do you want to save changes to this level set before closing?"));
    box.setInformativeText(QStringLiteral("If you don't save, your changes will be lost. "));
    QPushButton* save = box.addButton(QStringLiteral("&Save"), QMessageBox::AcceptRole);
    QPushButton* dontSave = box.addButton(QStringLiteral("&Don't Save"), QMessageBox::DestructiveRole);
    dontSave->setVisible(true);
    QPushButton* cancel = box.addButton(QMessageBox::Cancel);
    cancel->setVisible(true);
    box.setDefaultButton(save);
    box.setEscapeButton(cancel);
    // The desktop's style may give the standard Cancel button an icon that
    // the captioned answers cannot have; the three answers look alike.
    for (QAbstractButton* button : box.buttons())
        button->setIcon(QIcon());
    platform::ModalSeam::current().runDialog(box);
    const QAbstractButton* chosen = box.clickedButton();
    wMsg = nullptr;

    if (chosen == save)
        return !SaveDaror(false);
    if (chosen == dontSave)
        return false;
    // Cancel, or the question closed without an answer: nothing is lost.
    return true;
}

void wndDarorEditor::Close()
{
    app::CoreApplication::SetPrefsValue(this, app::CoreApplication::kWindowEditorKey, 0);
}

bool wndDarorEditor::SaveDaror(bool saveAs)
{
    const std::optional<platform::FolderItem> file = GetWindowFileTVX();
    std::optional<platform::FolderItem> target;
    if (!saveAs && file && !m_fileNotRead) {
        if (file->isWriteable())
            target = file;
        else
            app::MsgBoxTVX(DarorSetFile::notWritableMessage());
    }
    if (!target) {
        const QString proposed = file ? file->name() : QString::fromLatin1(DarorSetFile::kDefaultFileName);
        target = foundation::FolderItemExtension::GetSaveFileTVX(
            QStringLiteral("Save Daror"), QString(), proposed, std::nullopt, app::myFileTypes::PlistFile());
        if (!target)
            return false;
    }

    if (!DarorSetFile::SaveDaror(QList<KRAXDaror>(xLevels.cbegin(), xLevels.cend()), *target))
        return false;
    // Only now is what Reset Daror restores the work that is on disk.
    for (KRAXDaror& level : xLevels)
        level.GridDescStringOriginalCopy = level.GridDescString;
    m_fileNotRead = false;
    SetWindowFileTVX(target);
    setWindowModified(false);
    UpdateWindowTitle();
    return true;
}

void wndDarorEditor::ToolbarHandleClickTVX(const QString& identifier)
{
    if (identifier == QLatin1String("btnSave")) {
        SaveDaror(false);
    } else if (identifier == QLatin1String("btnLoad")) {
        if (app::App* application = app::App::Instance())
            application->AskOpenFile();
    } else if (identifier == QLatin1String("btnResetDaror")) {
        KRAXDaror& level = xLevels.at(static_cast<size_t>(CurrentDarorIndex));
        level.GridDescString = level.GridDescStringOriginalCopy;
        DisplayDaror(CurrentDarorIndex);
    } else if (identifier == QLatin1String("btnClearDaror")) {
        xLevels.at(static_cast<size_t>(CurrentDarorIndex)).GridDescString =
            QString(KRAXDaror::kCellCount, QLatin1Char('0'));
        DisplayDaror(CurrentDarorIndex);
        setWindowModified(true);
    } else if (identifier == QLatin1String("btnAddDaror")) {
        AddBlankDaror();
        DisplayDaror(CurrentDarorIndex + 1);
    } else if (identifier == QLatin1String("btnDeleteDaror")) {
        // The set never loses its last level, however the command arrives.
        if (xLevels.size() < 2)
            return;
        xLevels.erase(xLevels.begin() + CurrentDarorIndex);
        CurrentDarorIndex = qMin(CurrentDarorIndex, static_cast<qint32>(xLevels.size()) - 1);
        DisplayDaror(CurrentDarorIndex);
        setWindowModified(true);
    } else if (identifier == QLatin1String("btnNextDaror")) {
        DisplayDaror(CurrentDarorIndex + 1);
    } else if (identifier == QLatin1String("btnPrevDaror")) {
        DisplayDaror(CurrentDarorIndex - 1);
    }
}

void wndDarorEditor::AddBlankDaror()
{
    const qint32 at = qBound(0, CurrentDarorIndex + 1, static_cast<qint32>(xLevels.size()));
    xLevels.insert(xLevels.begin() + at, KRAXDaror().duplicateMe());
    setWindowModified(true);
}

// --- Loading and set-up ---

void wndDarorEditor::LoadLevelsFromFile(const std::optional<platform::FolderItem>& file, bool isGameLevels)
{
    if (!file)
        return;
    if (!isGameLevels)
        SetWindowFileTVX(file);
    // A file without a usable level leaves the window's levels as they are.
    const DarorSetFile::ReadResult read = DarorSetFile::LoadLevelsFromFile(*file);
    if (read.levels)
        xLevels.assign(read.levels->cbegin(), read.levels->cend());
    // A file of its own that gave no levels must not be overwritten by a plain Save.
    if (!isGameLevels)
        m_fileNotRead = !read.levels;
    for (const QString& message : read.messages)
        app::MsgBoxTVX(message);
    setWindowModified(false);
    DisplayDaror(0);
}

void wndDarorEditor::SetupWindow(const std::optional<platform::FolderItem>& file, bool isGameLevels)
{
    ToolbarInitialize();
    CurrentDarorIndex = -1;
    AddBlankDaror();
    CurrentDarorIndex = 0;
    AssignButtonIcons();
    SetPressedTool(QStringLiteral("2"));
    for (int row = 0; row < KRAXDaror::kRows; ++row)
        m_lstLines->AddRow(QString());
    DisplayDaror(0);
    m_windowHasBeenPrepared = true;
    setWindowModified(false);
    LoadLevelsFromFile(file, isGameLevels);
    Show(true);
}

void wndDarorEditor::DisplayDaror(qint32 index)
{
    // Nothing to show in a window whose set-up has not given it a level.
    if (xLevels.empty())
        return;
    const bool wasAssigning = assigningValues;
    assigningValues = true;
    m_cellSprites.clear();
    const qint32 last = static_cast<qint32>(xLevels.size()) - 1;
    CurrentDarorIndex = qMax(qMin(index, last), 0);
    m_txtJumpToDaror->setText(QString::number(CurrentDarorIndex + 1));

    const KRAXDaror& level = xLevels[static_cast<size_t>(CurrentDarorIndex)];
    const QStringList cells = KRAXDaror::SplitCells(level.GridDescString);
    // For each cell, the top-left cell of the boss covering it; a later boss
    // takes over the cells it shares with an earlier one.
    std::array<std::optional<QPoint>, KRAXDaror::kCellCount> bossOf{};
    const qint32 rows = qMin<qint32>(KRAXDaror::kRows, m_lstLines->ListCount());
    const qint32 columns = qMin<qint32>(KRAXDaror::kColumns, m_lstLines->ColumnCount());
    for (qint32 r = 0; r < rows; ++r)
        for (qint32 c = 0; c < columns; ++c) {
            const int at = KRAXDaror::CellIndex(r, c);
            // A grid text cut short shows empty floor in the cells it lacks;
            // codes beyond the last cell are not shown.
            const QString code = at < cells.size() ? cells.at(at) : kFloor;
            if (code == kBoss)
                for (qint32 dr = 0; dr < kBossSize; ++dr)
                    for (qint32 dc = 0; dc < kBossSize; ++dc)
                        if (const int covered = KRAXDaror::CellIndex(r + dr, c + dc); covered >= 0)
                            bossOf[static_cast<size_t>(covered)] = QPoint(c, r);
            if (const std::optional<QPoint>& primary = bossOf[static_cast<size_t>(at)]) {
                auto boss = std::make_shared<BossCellInfo>();
                boss->PrimaryRow = primary->y();
                boss->PrimaryColumn = primary->x();
                boss->CurrentRow = r;
                boss->CurrentColumn = c;
                boss->DrawBlockX = c - primary->x();
                boss->DrawBlockY = r - primary->y();
                m_lstLines->SetCellTag(r, c, foundation::Variant(foundation::AnyObject(std::move(boss))));
            } else {
                m_lstLines->SetCellTag(r, c, foundation::Variant(code));
            }
        }

    m_txtTime->setText(QString::number(level.Time));
    AdjustPressedThemeButtons();
    LoadToolchest();
    UpdateToolbarEnabled();
    UpdateWindowTitle();
    RedrawDisplayBorder();
    assigningValues = wasAssigning;
}

void wndDarorEditor::ToolbarInitialize()
{
    using namespace app::ProgramPictures;
    using windows::CrossToolbarItemTVX;
    const windows::WindowPrefs prefs =
        app::CoreApplication::GetPrefsWindowValue(app::CoreApplication::kWindowEditorKey);

    struct Item
    {
        const char* identifier;
        const char* caption;
        qint32 style;
        graphics::PictureRef (*normal)();
        graphics::PictureRef (*doubled)();
    };
    constexpr qint32 kPush = CrossToolbarItemTVX::StylePushButton;
    const std::array<Item, 11> kItems{{
        {"btnSave", "Save Levels", kPush, picToolbarExport, picToolbarExport2x},
        {"btnLoad", "Load Levels", kPush, picToolbarImport, picToolbarImport2x},
        {"", "", CrossToolbarItemTVX::StyleSeparator, nullptr, nullptr},
        {"btnResetDaror", "Reset Daror", kPush, picToolbarRevert, picToolbarRevert2x},
        {"", "", CrossToolbarItemTVX::StyleFlexibleSpace, nullptr, nullptr},
        {"btnClearDaror", "Clear Daror", kPush, picIconEraser, picIconEraser2x},
        {"btnDeleteDaror", "Delete Daror", kPush, picToolbarDeleteButton, picToolbarDeleteButton2x},
        {"", "", CrossToolbarItemTVX::StyleSeparator, nullptr, nullptr},
        {"btnPrevDaror", "Previous Daror", kPush, picToolbarPreviousDaror, picToolbarPreviousDaror2x},
        {"btnAddDaror", "Add Daror", kPush, picToolbarAddButton, picToolbarAddButton2x},
        {"btnNextDaror", "Next Daror", kPush, picToolbarNextDaror, picToolbarNextDaror2x},
    }};
    QList<windows::CrossToolbarItemPtr> items;
    for (const Item& item : kItems) {
        std::shared_ptr<graphics::PictureTVX> icon;
        if (item.normal)
            icon = std::make_shared<graphics::PictureTVX>(item.normal(), item.doubled());
        items.append(std::make_shared<CrossToolbarItemTVX>(QString::fromLatin1(item.identifier),
                                                           QString::fromLatin1(item.caption), QVariant(),
                                                           std::move(icon), item.style, true, false));
    }
    m_xToolbar->CreateToolbar(nullptr, QStringLiteral("wndDarorEditor.R1"), true, true, prefs.ToolbarViewMode,
                              prefs.ToolbarViewSize, prefs.ToolbarVisible, items);
    UpdateToolbarEnabled();
}

void wndDarorEditor::UpdateToolbarEnabled()
{
    const qint32 last = static_cast<qint32>(xLevels.size()) - 1;
    m_xToolbar->SetButtonEnabled(QStringLiteral("btnPrevDaror"), CurrentDarorIndex > 0);
    m_xToolbar->SetButtonEnabled(QStringLiteral("btnNextDaror"), CurrentDarorIndex < last);
    m_xToolbar->SetButtonEnabled(QStringLiteral("btnDeleteDaror"), last > 0);
    // Save follows the changed flag; set here as well as on the flag's change,
    // so that every redisplay leaves the whole toolbar right.
    m_xToolbar->SetButtonEnabled(QStringLiteral("btnSave"), isWindowModified());
}

void wndDarorEditor::LoadToolchest()
{
    // A set-up that does not assign the other icons first has them now.
    AssignButtonIcons();
    const KRAXDaror* level = DarorOnDisplay();
    if (!level)
        return;
    ToolchestButtonForCode(u'2')->setIcon(iconOf(KRAXCore::GetSprite(QStringLiteral("2"), level)));
    ToolchestButtonForCode(u'1')->setIcon(iconOf(KRAXCore::GetSprite(QStringLiteral("1"), level)));
    // Without the picture the eraser shows no icon; the next call looks again.
    ToolchestButtonForCode(u'0')->setIcon(iconOf(app::ProgramPictures::picIconEraser()));
}

void wndDarorEditor::AdjustPressedThemeButtons()
{
    const KRAXDaror* level = DarorOnDisplay();
    if (!level)
        return;
    const bool wasAssigning = assigningValues;
    assigningValues = true;
    for (int i = 0; i < kSetSize; ++i) {
        const auto at = static_cast<size_t>(i);
        m_backdrop[at]->setChecked(level->BGPatternID == i + 1);
        m_border[at]->setChecked(level->BorderID == i);
        m_breakableBlocks[at]->setChecked(level->BreakableBlockID == kBreakableStep * i);
        m_fixedBlocks[at]->setChecked(level->FixedBlockID == i);
    }
    // The grid shows the level's background and block styles.
    m_lstLines->InvalidateCell(-1, -1);
    assigningValues = wasAssigning;
}

void wndDarorEditor::SetPressedTool(const QString& code)
{
    const bool wasAssigning = assigningValues;
    assigningValues = true;
    for (const char16_t own : kToolOrder)
        ToolchestButtonForCode(own)->setChecked(QString(QChar(own)).compare(code, Qt::CaseInsensitive) == 0);
    CurrentTool = code;
    assigningValues = wasAssigning;
}

void wndDarorEditor::UpdateWindowTitle()
{
    const std::optional<platform::FolderItem> file = GetWindowFileTVX();
    const QString base = file ? file->name() : QStringLiteral("Daror Editor");
    // "[*]" is where the title bar shows that the level set has unsaved changes.
    setWindowTitle(
        QStringLiteral("%1 (Daror %2 of %3)[*]").arg(base).arg(CurrentDarorIndex + 1).arg(xLevels.size()));
}

// --- Level display, grid editing, tool chest and level properties ---

void wndDarorEditor::SetDarorProperty(qint32 KRAXDaror::*field, qint32 value, bool redrawBorder)
{
    KRAXDaror* level = DarorOnDisplay();
    if (!level)
        return;
    level->*field = value;
    // Also when the value was already the level's: the user chose it.
    setWindowModified(true);
    if (redrawBorder)
        RedrawDisplayBorder();
    AdjustPressedThemeButtons();
    LoadToolchest();
}

void wndDarorEditor::RedrawDisplayBorder()
{
    for (DisplayBorderCanvas* canvas : m_displayBorder)
        canvas->update();
}

KRAXDaror* wndDarorEditor::DarorOnDisplay()
{
    if (CurrentDarorIndex < 0 || static_cast<size_t>(CurrentDarorIndex) >= xLevels.size())
        return nullptr;
    return &xLevels[static_cast<size_t>(CurrentDarorIndex)];
}

graphics::PictureRef wndDarorEditor::CellSprite(const QString& code, const KRAXDaror& level)
{
    // A code is one character, its letter case not counting, drawn in the
    // level's style for it; anything else draws the error picture.
    constexpr quint64 kNoCode = 0xFFFFFFFF;
    const quint64 character = code.size() == 1 ? code.at(0).toUpper().unicode() : kNoCode;
    qint32 style = 0;
    if (character == u'0')
        style = level.BGPatternID;
    else if (character == u'1')
        style = level.FixedBlockID;
    else if (character == u'2')
        style = level.BreakableBlockID;
    const quint64 key = character << 32 | static_cast<quint32>(style);
    if (const auto cut = m_cellSprites.constFind(key); cut != m_cellSprites.constEnd())
        return *cut;
    graphics::PictureRef sprite = KRAXCore::GetSprite(code, &level);
    m_cellSprites.insert(key, sprite);
    return sprite;
}

void wndDarorEditor::AssignButtonIcons()
{
    if (m_buttonIconsAssigned)
        return;
    m_buttonIconsAssigned = true;
    for (const auto& [button, code] : m_toolchest)
        if (!dependsOnLevel(code))
            button->setIcon(iconOf(KRAXCore::GetSprite(QString(code), nullptr)));
    for (int i = 0; i < kSetSize; ++i) {
        const auto at = static_cast<size_t>(i);
        m_backdrop[at]->setIcon(iconOf(KRAXCore::GetBackground(i + 1)));
        m_border[at]->setIcon(iconOf(KRAXCore::GetBorder(i, 0)));
        m_fixedBlocks[at]->setIcon(iconOf(KRAXCore::GetFixedBlock(i)));
        m_breakableBlocks[at]->setIcon(iconOf(KRAXCore::GetBreakableBlock(kBreakableStep * i)));
    }
}

} // namespace krax::daror
