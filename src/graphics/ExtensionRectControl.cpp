/*
 * Answers questions about live widgets from their meta-objects, geometry and parent chain, without
 * changing them. Class names are matched or printed with the namespace cut off. The control path
 * relies on the layout test to leave out plain containers between a control and its window.
 */
#include "graphics/ExtensionRectControl.h"

#include "foundation/util/GlobalMethods.h"

#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QMetaObject>
#include <QStringList>
#include <QWidget>

#include <limits>

namespace krax::graphics::ExtensionRectControl {
namespace {

// Keeps what follows the last "::", so "krax::graphics::CanvasTVX" gives "CanvasTVX"; a name
// without a separator comes back whole.
QString unqualified(const QString& name)
{
    const qsizetype separator = name.lastIndexOf(QLatin1String("::"));
    return separator < 0 ? name : name.mid(separator + 2);
}

QString classNameOf(const QObject& object)
{
    return unqualified(QString::fromLatin1(object.metaObject()->className()));
}

} // namespace

bool ControlClassMatchesTVX(const QObject& control, const QString& className)
{
    for (const QMetaObject* type = control.metaObject(); type; type = type->superClass()) {
        const QString name = QString::fromLatin1(type->className());
        if (name.compare(className, Qt::CaseInsensitive) == 0 ||
            unqualified(name).compare(className, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

qint32 GetBestHeightTVX(const QLabel& label)
{
    const QRect contents = label.contentsRect();
    const int textWidth = contents.width() - 2 * label.margin();
    const QFontMetrics metrics(label.font());
    const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;
    const QRect bounds = metrics.boundingRect(
        QRect(0, 0, std::max(textWidth, 1), std::numeric_limits<int>::max() / 2), flags, label.text());
    // Height taken by everything but the text: a label 30 high with contents 26 high and a margin
    // of 2 adds 4 + 4 = 8.
    const int chrome = label.height() - contents.height() + 2 * label.margin();
    return bounds.height() + chrome;
}

QString PathToControlTVX(const QWidget& control)
{
    if (control.isWindow())
        return classNameOf(control);
    // The control's own name goes in untested; the layout test applies to its parents.
    QStringList names{control.objectName()};
    for (const QWidget* parent = control.parentWidget(); parent && !parent->isWindow();
         parent = parent->parentWidget()) {
        if (!IsLayoutWidget(*parent))
            names.prepend(parent->objectName());
    }
    names.prepend(classNameOf(*control.window()));
    return names.join(QLatin1Char('.'));
}

bool IsLayoutWidget(const QWidget& widget)
{
    // Compares the exact meta-object, so a QLabel, though derived from QFrame, is a control. A
    // direct QWidget subclass without Q_OBJECT shares QWidget's meta-object and counts as a layout
    // widget.
    const QMetaObject* type = widget.metaObject();
    return type == &QWidget::staticMetaObject || type == &QFrame::staticMetaObject;
}

float BackingScaleFactorTVX(const QWidget* window)
{
    if (!foundation::GlobalMethods::IsAtLeastOS(0x1070) || !window)
        return 1.0f;
    return window->window()->devicePixelRatioF() > 1.0 ? 2.0f : 1.0f;
}

} // namespace krax::graphics::ExtensionRectControl
