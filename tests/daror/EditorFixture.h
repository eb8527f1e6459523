#pragma once

#include "GameFixture.h"
#include "app/App.h"
#include "controls/sidebar_listbox/SidebarListbox.h"
#include "daror/KRAXCoreImages.h"
#include "daror/KRAXDaror.h"
#include "daror/wndDarorEditor.h"
#include "platform/FolderItem.h"
#include "samplegame/SampleGameWriter.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <memory>

namespace krax::test {

// A new editor window, destroyed after the test.
inline std::unique_ptr<daror::wndDarorEditor> newEditor()
{
    auto editor = std::make_unique<daror::wndDarorEditor>();
    editor->setAttribute(Qt::WA_DeleteOnClose, false);
    return editor;
}

inline constexpr QImage::Format kPixelFormat = QImage::Format_ARGB32_Premultiplied;

// The sample game located and its artwork loaded.
class EditorArtworkTest : public NoGameArtworkTest
{
protected:
    void SetUp() override
    {
        NoGameArtworkTest::SetUp();
        tools::SampleGameWriter writer;
        ASSERT_TRUE(writer.write(homePath() + "/game")) << writer.errorString().toStdString();
        app::App::Instance()->SetKRAXApp(platform::FolderItem(homePath() + "/game/KRAX.app"));
        ASSERT_TRUE(daror::KRAXCore::LoadKRAXImages());
    }

    // The cell as the level's floor with the code's picture over it.
    static QImage expectedCell(const daror::KRAXDaror& level, const QString& code)
    {
        QImage cell(32, 32, kPixelFormat);
        cell.fill(Qt::black);
        QPainter painter(&cell);
        painter.drawImage(QPoint(0, 0), daror::KRAXCore::GetSprite("0", &level)->image(),
                          QRect(0, 0, 32, 32));
        painter.drawImage(QPoint(0, 0), daror::KRAXCore::GetSprite(code, &level)->image(),
                          QRect(0, 0, 32, 32));
        return cell;
    }

    // What the grid shows now, drawn offscreen on black.
    static QImage renderGrid(const daror::wndDarorEditor& editor)
    {
        QWidget* viewport = editor.lstLines()->viewport();
        QImage grid(viewport->size(), kPixelFormat);
        grid.fill(Qt::black);
        viewport->render(&grid);
        return grid;
    }
};

} // namespace krax::test
