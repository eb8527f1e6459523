#pragma once

#include <QDialog>
#include <QList>
#include <QPixmap>
#include <QString>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QListWidget;
class QPushButton;

namespace krax::windows {

// The dialog in which the user arranges a customisable toolbar: items are
// added from the offered ones, removed and moved, the default set can be
// restored, and the display mode and the small size chosen. Nothing changes
// on the toolbar until the dialog is accepted; the toolbar then reads the
// result back (itemIdentifiers, displayMode, sizeMode).
//
// Spaces and separators stay on offer however often they are used; every
// other item is offered while it is not on the toolbar.
class ToolbarCustomizationDialog : public QDialog
{
    Q_OBJECT

public:
    // One item the toolbar allows, as the dialog shows it.
    struct Entry
    {
        QString identifier;
        QString label;
        QPixmap image;
        bool standard = false; // a space or separator: may occur any number of times
    };

    ToolbarCustomizationDialog(QWidget* parent, QList<Entry> allowed, QStringList defaultIdentifiers,
                               QStringList currentIdentifiers, qint32 displayMode, qint32 sizeMode);
    ~ToolbarCustomizationDialog() override;

    // The arrangement as it stands.
    QStringList itemIdentifiers() const { return m_current; }
    // What the items offered for adding are, in the order shown.
    QStringList availableIdentifiers() const { return m_available; }
    qint32 displayMode() const { return m_displayMode; }
    qint32 sizeMode() const { return m_sizeMode; }

    // The user's operations, which the dialog's buttons call with the
    // selected rows. Rows out of range are ignored.

    // Puts the offered item at the row before the toolbar item at `beforeRow`
    // (at the end when `beforeRow` is out of range).
    void addAvailableItem(int availableRow, int beforeRow);
    void removeItem(int row);
    // Moves the toolbar item by `delta` places, within the toolbar.
    void moveItem(int row, int delta);
    void useDefaultSet();
    void setDisplayMode(qint32 mode);
    void setSmallSize(bool small);

private:
    const Entry* entryFor(const QString& identifier) const;
    void refreshLists(int selectCurrentRow);
    void updateButtons();

    QList<Entry> m_allowed;
    QStringList m_default;
    QStringList m_current;
    QStringList m_available;
    qint32 m_displayMode;
    qint32 m_sizeMode;

    QListWidget* m_currentList = nullptr;
    QListWidget* m_availableList = nullptr;
    QPushButton* m_addButton = nullptr;
    QPushButton* m_removeButton = nullptr;
    QPushButton* m_upButton = nullptr;
    QPushButton* m_downButton = nullptr;
    QComboBox* m_displayModeBox = nullptr;
    QCheckBox* m_smallSizeBox = nullptr;
};

} // namespace krax::windows
