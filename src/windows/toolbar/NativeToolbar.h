#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

class QMainWindow;
class QToolBar;

namespace krax::windows {

class NativeToolbarItem;

// The window's native toolbar: a QToolBar at the top of a QMainWindow with
// what the toolbar keeps beyond the widget: its identifier, the items it
// shows, its display and size modes, its visibility, its selected item, the
// user's customisation and the saving of its configuration.
//
// Which items exist is asked of the delegate, the virtual operations at the
// end, which subclasses answer: the item for an identifier, the allowed, the
// default and the selectable identifiers. The items to show are decided once,
// when the toolbar is first attached to a window: the saved configuration
// when the toolbar saves its configuration and one is stored, else the
// default identifiers. Spaces and separators are made by the toolbar itself,
// one new item per occurrence; every other identifier is shown at most once.
//
// Display and size modes are codes that pass through unchanged: what is set
// is read back. They choose the look: icon and label, icon only or label only,
// regular or small images; a code without a meaning here looks like the
// default.
class NativeToolbar : public QObject
{
    Q_OBJECT

public:
    static constexpr qint32 DisplayModeDefault = 0;
    static constexpr qint32 DisplayModeIconAndLabel = 1;
    static constexpr qint32 DisplayModeIconOnly = 2;
    static constexpr qint32 DisplayModeLabelOnly = 3;
    static constexpr qint32 SizeModeDefault = 0;
    static constexpr qint32 SizeModeRegular = 1;
    static constexpr qint32 SizeModeSmall = 2;

    explicit NativeToolbar(const QString& identifier, QObject* parent = nullptr);
    ~NativeToolbar() override;

    // The name under which the configuration is saved.
    QString identifier() const { return m_identifier; }

    bool allowsUserCustomization() const { return m_allowsUserCustomization; }
    void setAllowsUserCustomization(bool allows) { m_allowsUserCustomization = allows; }
    // Whether the configuration is restored when the toolbar is attached and
    // saved at every change from then on (ToolbarConfiguration).
    bool autosavesConfiguration() const { return m_autosavesConfiguration; }
    void setAutosavesConfiguration(bool autosaves) { m_autosavesConfiguration = autosaves; }
    // Setting a mode or the visibility that the toolbar already has changes
    // nothing and saves nothing.
    qint32 displayMode() const { return m_displayMode; }
    void setDisplayMode(qint32 mode);
    qint32 sizeMode() const { return m_sizeMode; }
    void setSizeMode(qint32 mode);
    bool isVisible() const { return m_visible; }
    void setVisible(bool visible);
    // The item shown as selected (pushed). Only selectable items show it; at
    // most one item is selected, and a click on a selectable item selects it.
    QString selectedItemIdentifier() const { return m_selectedItemIdentifier; }
    void setSelectedItemIdentifier(const QString& identifier);

    // The items shown, from left to right; empty until the toolbar is attached.
    QList<NativeToolbarItem*> items() const { return m_items; }
    // Inserts the item for the identifier at the index (clamped to the items'
    // range). An identifier that is not allowed, or an item already shown, is
    // not inserted.
    void insertItemWithItemIdentifier(const QString& identifier, int index);
    void removeItemAtIndex(int index);
    // Lets the user arrange the toolbar in the customisation dialog, run
    // through the modal seam. Does nothing unless the toolbar allows
    // customisation and is attached to a window.
    void runCustomizationPalette();

    // Puts the toolbar at the top of the window (taking it from an earlier
    // window) and, the first time, decides its items.
    void attachTo(QMainWindow& window);
    // Takes the toolbar off its window at once; the widget goes when control
    // returns to the event loop, so that a click being handled finishes safely.
    void detachFromWindow();
    // The Qt toolbar; none until attached.
    QToolBar* qtToolBar() const;

    // The delegate. Each answers nothing here.
    virtual NativeToolbarItem* itemForItemIdentifier(const QString& identifier, bool willBeInserted);
    virtual QStringList toolbarAllowedItemIdentifiers();
    virtual QStringList toolbarDefaultItemIdentifiers();
    virtual QStringList toolbarSelectableItemIdentifiers();

private:
    void loadItems();
    QStringList usableIdentifiers(const QStringList& wanted);
    void setItemIdentifiers(const QStringList& identifiers);
    NativeToolbarItem* makeItem(const QString& identifier);
    void releaseItem(NativeToolbarItem* item);
    void showItems();
    void applyLook();
    void applySelection();
    void itemActivated(NativeToolbarItem* item);
    bool savesConfiguration() const;
    QStringList shownIdentifiers() const;

    QString m_identifier;
    bool m_allowsUserCustomization = false;
    bool m_autosavesConfiguration = false;
    qint32 m_displayMode = DisplayModeDefault;
    qint32 m_sizeMode = SizeModeDefault;
    bool m_visible = true;
    QString m_selectedItemIdentifier;
    bool m_loaded = false;
    // Shown items. Spaces and separators are this toolbar's children; the
    // other items belong to the delegate.
    QList<NativeToolbarItem*> m_items;
    QStringList m_selectable;
    QPointer<QMainWindow> m_window;
    QPointer<QToolBar> m_toolBar; // a child of the window, removed with this toolbar
};

} // namespace krax::windows
