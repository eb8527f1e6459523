#pragma once

#include <QWidget>

class QToolButton;

namespace krax::daror {

// A pair of small arrow buttons stacked in one narrow control: pressing the
// upper one raises up(), the lower one down(). Holding a button repeats.
class UpDownArrows : public QWidget
{
    Q_OBJECT

public:
    explicit UpDownArrows(QWidget* parent = nullptr);

    QToolButton* UpButton() const { return m_up; }
    QToolButton* DownButton() const { return m_down; }

signals:
    void up();
    void down();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QToolButton* m_up;
    QToolButton* m_down;
};

} // namespace krax::daror
