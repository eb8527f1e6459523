#pragma once

#include <QList>
#include <QPointer>
#include <QSize>
#include <QWidget>

// Controls that keep their distances to chosen edges of their container as
// it is resized: one anchored left and right widens with it, one anchored
// right only moves with the right edge, and likewise for top and bottom.
namespace krax::windows {

class ControlAnchors
{
public:
    enum Edge
    {
        Left = 1,
        Top = 2,
        Right = 4,
        Bottom = 8,
    };

    // Records the control's distances to the container's edges as the
    // control and the container stand now.
    void Add(QWidget& control, int edges, QSize containerSize);

    // Places every recorded control for the container's new size.
    void Follow(QSize containerSize) const;

private:
    struct Anchored
    {
        QPointer<QWidget> control;
        int edges;
        QRect place;
        QSize container;
    };
    QList<Anchored> m_controls;
};

} // namespace krax::windows
