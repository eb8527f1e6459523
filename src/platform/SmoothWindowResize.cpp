/*
 * Animates a window's size with a QVariantAnimation held as a named child of the window. That
 * child is the record of a resize under way: Resize looks it up to replace it, IsResizing to
 * report it and Finish to end it. Its values pass through applySize, and its end runs the handler
 * that calls `done`.
 */
#include "platform/SmoothWindowResize.h"

#include <QEasingCurve>
#include <QVariantAnimation>
#include <QWidget>

namespace krax::platform::SmoothWindowResize {
namespace {

const QString kAnimationName = QStringLiteral("SmoothWindowResize");

int& duration()
{
    static int milliseconds = 200;
    return milliseconds;
}

void applySize(QWidget& window, const QSize& size)
{
    // A fixed-size window is one whose limits are equal; moving both keeps it so.
    if (window.minimumSize() == window.maximumSize())
        window.setFixedSize(size);
    else
        window.resize(size);
}

QVariantAnimation* runningAnimation(const QWidget& window)
{
    // Direct children only, so a resize of a child window is not taken for this one's.
    return window.findChild<QVariantAnimation*>(kAnimationName, Qt::FindDirectChildrenOnly);
}

} // namespace

void Resize(QWidget& window, const QSize& target, std::function<void()> done)
{
    if (QVariantAnimation* earlier = runningAnimation(window)) {
        // Cut off first, so that neither a size step nor the dropped `done` can run from here on.
        earlier->disconnect();
        earlier->stop();
        delete earlier;
    }
    if (duration() <= 0 || window.size() == target) {
        applySize(window, target);
        if (done)
            done();
        return;
    }

    // A child of the window, so it goes with the window.
    auto* animation = new QVariantAnimation(&window);
    animation->setObjectName(kAnimationName);
    animation->setDuration(duration());
    animation->setEasingCurve(QEasingCurve::InOutQuad);
    animation->setStartValue(window.size());
    animation->setEndValue(target);
    QObject::connect(animation, &QVariantAnimation::valueChanged, &window,
                     [&window](const QVariant& value) { applySize(window, value.toSize()); });
    QObject::connect(animation, &QVariantAnimation::finished, &window,
                     [&window, animation, target, done = std::move(done)] {
                         applySize(window, target);
                         // Gone before `done` runs, which may start the next resize.
                         animation->setObjectName(QString());
                         // Deferred, because this handler runs inside the animation's own signal.
                         animation->deleteLater();
                         if (done)
                             done();
                     });
    animation->start();
}

bool IsResizing(const QWidget& window)
{
    return runningAnimation(window) != nullptr;
}

void Finish(QWidget& window)
{
    // Reaching the end time stops the animation and emits finished, so `done` runs before this
    // returns.
    if (QVariantAnimation* animation = runningAnimation(window))
        animation->setCurrentTime(animation->duration());
}

int Duration()
{
    return duration();
}

void SetDuration(int milliseconds)
{
    // A resize under way keeps the duration it started with.
    duration() = milliseconds;
}

} // namespace krax::platform::SmoothWindowResize
