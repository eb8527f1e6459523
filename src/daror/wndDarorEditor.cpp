#include "daror/wndDarorEditor.h"

#include <QLabel>

namespace krax::daror {
namespace {

const QString kUntitled = QStringLiteral("Untitled");
const QString kGameLevels = QStringLiteral("KRAX Levels");
const QString kNewLevelSet = QStringLiteral("New level set");

} // namespace

wndDarorEditor::wndDarorEditor(QWidget* parent)
    : WindowTVX(parent)
    , m_levelSet(new QLabel(this))
{
    setAttribute(Qt::WA_DeleteOnClose);
    m_levelSet->setObjectName(QStringLiteral("lblLevelSet"));
    m_levelSet->setTextFormat(Qt::PlainText);
    m_levelSet->setAlignment(Qt::AlignCenter);
    m_levelSet->setWordWrap(true);
    setCentralWidget(m_levelSet);
    setWindowTitle(kUntitled);
    resize(956, 554);
}

void wndDarorEditor::SetupWindow(const std::optional<platform::FolderItem>& file, bool isGameLevels)
{
    m_prepared = true;
    setWindowModified(false);
    ShowLevelSet(file, isGameLevels);
    Show(true);
}

void wndDarorEditor::LoadLevelsFromFile(const platform::FolderItem& file, bool isGameLevels)
{
    ShowLevelSet(file, isGameLevels);
}

void wndDarorEditor::ShowLevelSet(const std::optional<platform::FolderItem>& file, bool isGameLevels)
{
    if (!file) {
        m_levelSet->setText(kNewLevelSet);
        return;
    }
    if (isGameLevels) {
        m_levelSet->setText(kGameLevels);
        return;
    }
    SetWindowFileTVX(file);
    setWindowTitle(file->name());
    m_levelSet->setText(file->path());
}

} // namespace krax::daror
