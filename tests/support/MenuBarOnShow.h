#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QMainWindow>
#include <QObject>

#include <functional>
#include <utility>

namespace krax::test {

// While it lives, hands each main window to `attach` as the window is shown,
// before the window itself hears of the show: the moment the running program
// puts its menu bar into a document window.
class MenuBarOnShow : public QObject
{
public:
    explicit MenuBarOnShow(std::function<void(QMainWindow&)> attach)
        : m_attach(std::move(attach))
    {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~MenuBarOnShow() override { QCoreApplication::instance()->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (auto* window = qobject_cast<QMainWindow*>(watched); window && event->type() == QEvent::Show)
            m_attach(*window);
        return false;
    }

private:
    std::function<void(QMainWindow&)> m_attach;
};

} // namespace krax::test
