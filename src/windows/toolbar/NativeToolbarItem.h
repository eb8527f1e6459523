#pragma once

#include <QObject>
#include <QPixmap>
#include <QString>

class QAction;

namespace krax::windows {

// One item of the window's native toolbar (NativeToolbar): an identifier, a
// label under the image, a label for the customisation dialog, an image and
// an enabled state, shown on the Qt toolbar through the item's own action.
//
// The three standard identifiers stand for a separator, a fixed space and a
// flexible space; an item with one of them is shown as that and has no label,
// image or click. Subclasses learn of a click through Action().
class NativeToolbarItem : public QObject
{
    Q_OBJECT

public:
    static QString FlexibleSpaceItemIdentifier();
    static QString SpaceItemIdentifier();
    static QString SeparatorItemIdentifier();
    // Whether the identifier is one of the three above (exactly, as the
    // platform's identifiers are).
    static bool IsStandardIdentifier(const QString& identifier);

    explicit NativeToolbarItem(const QString& itemIdentifier, QObject* parent = nullptr);
    ~NativeToolbarItem() override;

    QString itemIdentifier() const { return m_identifier; }
    bool isStandardItem() const { return IsStandardIdentifier(m_identifier); }

    // There is no validation pass here that would enable items by itself: an
    // item's state changes only when the program sets it. The flag is kept so
    // that a caller can say so explicitly.
    bool autovalidates() const { return m_autovalidates; }
    void setAutovalidates(bool value) { m_autovalidates = value; }

    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    QPixmap image() const { return m_image; }
    void setImage(const QPixmap& image);
    QString label() const { return m_label; }
    void setLabel(const QString& label);
    QString paletteLabel() const { return m_paletteLabel; }
    void setPaletteLabel(const QString& label) { m_paletteLabel = label; }

    // The action that shows the item on a Qt toolbar, owned by the item. A
    // space is a widget action with a spacer, a separator a separator action.
    QAction* qtAction() const { return m_action; }

signals:
    // A click, reported before Action() runs, so that the toolbar's selection
    // is up to date when the click is acted on.
    void activated(krax::windows::NativeToolbarItem* item);

protected:
    // The user clicked the item. Does nothing here.
    virtual void Action() {}

private:
    QString m_identifier;
    bool m_autovalidates = true;
    bool m_enabled = true;
    QPixmap m_image;
    QString m_label;
    QString m_paletteLabel;
    QAction* m_action = nullptr; // child of this item
};

} // namespace krax::windows
