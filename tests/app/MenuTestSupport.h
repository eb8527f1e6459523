#pragma once

#include "QtPrinters.h"
#include "app/MenuRouter.h"
#include "app/menuMain.h"
#include "graphics/ExtensionMenu.h"
#include "platform/MenuCommandTarget.h"
#include "platform/WindowRegistry.h"

#include <QAction>
#include <QMainWindow>
#include <QStringList>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace krax::test {

// Who was asked what, in order: "app.enable", "window:FileSave", ...
struct CallLog
{
    QStringList calls;
};

// A participant that enables the named items and answers the named commands.
class ScriptedTarget : public platform::MenuCommandTarget
{
public:
    ScriptedTarget(QString who, CallLog& log)
        : m_who(std::move(who))
        , m_log(log)
    {}

    QStringList enables;  // turned on at each update
    QStringList disables; // turned off at each update
    QStringList answers;  // commands answered true

    void EnableMenuItems() override
    {
        m_log.calls << m_who + QStringLiteral(".enable");
        auto* bar = app::menuMain::Instance();
        for (const QString& name : enables)
            bar->FindItem(name)->setEnabled(true);
        for (const QString& name : disables)
            bar->FindItem(name)->setEnabled(false);
    }
    bool MenuHandler(const QString& itemName) override
    {
        m_log.calls << m_who + u':' + itemName;
        return answers.contains(itemName);
    }

private:
    QString m_who;
    CallLog& m_log;
};

// A plain main window that takes part in menu commands, entered in the
// window registry as a shown window of the program is.
class TargetWindow : public QMainWindow, public ScriptedTarget
{
public:
    explicit TargetWindow(CallLog& log)
        : ScriptedTarget(QStringLiteral("window"), log)
    {
        show();
        platform::WindowRegistry::instance().enter(*this);
    }
};

// A focusable control that takes part in menu commands.
class TargetControl : public QWidget, public ScriptedTarget
{
public:
    TargetControl(QWidget& parent, CallLog& log)
        : QWidget(&parent)
        , ScriptedTarget(QStringLiteral("control"), log)
    {
        setFocusPolicy(Qt::StrongFocus);
        show();
    }
};

// The program's menu tree with its router, fresh for each test.
class MenuTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(platform::WindowRegistry::instance().frontmost(), nullptr)
            << "a window of another test is open";
        menus = std::make_unique<app::menuMain>();
        router = std::make_unique<app::MenuRouter>(*menus);
    }
    void TearDown() override
    {
        router.reset();
        menus.reset();
    }

    QAction* item(const QString& name) const { return menus->FindItem(name); }

    // The named items that are not separators and are enabled now, in menu order.
    QStringList enabledItems() const
    {
        QStringList names;
        for (const QAction* action : menus->AllItems()) {
            if (!action->isSeparator() && action->isEnabled())
                names << action->objectName();
        }
        return names;
    }

    // Turns every item on, as a busy window might have left them.
    void enableAll() const
    {
        for (QAction* action : menus->AllItems())
            action->setEnabled(true);
    }

    std::unique_ptr<app::menuMain> menus;
    std::unique_ptr<app::MenuRouter> router;
};

} // namespace krax::test
