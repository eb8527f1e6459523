#include "platform/PanelFileDialog.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QBoxLayout>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>

#include <algorithm>
#include <vector>

namespace krax::platform {
namespace {

QString cleanAbsolute(const QString& path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

QStringList nonEmpty(const QStringList& extensions)
{
    QStringList result;
    for (const QString& extension : extensions) {
        if (!extension.isEmpty())
            result.append(extension);
    }
    return result;
}

} // namespace

PanelFileDialog::PanelFileDialog(AcceptMode mode, Rules rules, QWidget* parent)
    : QFileDialog(parent)
    , m_rules(std::move(rules))
{
    setOption(DontUseNativeDialog);
    setAcceptMode(mode);

    const QStringList extensions = nonEmpty(m_rules.extensions);
    const bool foldersOnly = mode == AcceptOpen && m_rules.chooseFolders && !m_rules.chooseFiles;
    if (mode == AcceptSave) {
        setFileMode(AnyFile);
    } else if (foldersOnly) {
        setFileMode(Directory);
        if (m_rules.allowMultiple) {
            // Qt's folder mode selects one folder; the views can hold more.
            for (const QString& name : {QStringLiteral("listView"), QStringLiteral("treeView")}) {
                if (auto* view = findChild<QAbstractItemView*>(name))
                    view->setSelectionMode(QAbstractItemView::ExtendedSelection);
            }
        }
    } else {
        // Also when folders may be chosen: accept() lets a selected folder through.
        setFileMode(m_rules.allowMultiple ? ExistingFiles : ExistingFile);
    }

    // In a folders-only panel the extensions do not matter: folders and
    // packages are chosen whatever their names.
    if (!extensions.isEmpty() && !foldersOnly) {
        QStringList patterns;
        for (const QString& extension : extensions)
            patterns.append(QStringLiteral("*.") + extension);
        // The filter names the type as the desktop panels do: "Property List (*.plist)".
        const QString joined = patterns.join(QLatin1Char(' '));
        setNameFilter(m_rules.typeName.isEmpty()
                          ? joined
                          : m_rules.typeName + QStringLiteral(" (") + joined + QLatin1Char(')'));
        if (mode == AcceptSave)
            setDefaultSuffix(extensions.first());
    }

    // Every way into a folder (double-click, the path field, history, the
    // sidebar) changes the model's root; a package is left from there.
    if (auto* model = findChild<QFileSystemModel*>())
        connect(model, &QFileSystemModel::rootPathChanged, this, &PanelFileDialog::rootPathChanged);
    // Only an explicit "enter" (double-click, Return on the item) chooses the package.
    connect(this, &QFileDialog::directoryEntered, this, [this](const QString& path) {
        if (treatsAsPackage(QFileInfo(path)))
            m_packageEntered = cleanAbsolute(path);
    });

    // Qt relabels the confirm button "Open" whenever a folder is selected.
    // Once Qt has finished updating, put the label back when confirming would
    // choose that folder rather than browse into it.
    const auto refreshLater = [this] {
        QMetaObject::invokeMethod(
            this, [this] { refreshConfirmLabel(); }, Qt::QueuedConnection);
    };
    connect(this, &QFileDialog::currentChanged, this, refreshLater);
    if (auto* edit = findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
        connect(edit, &QLineEdit::textChanged, this, refreshLater);
    if (auto* list = findChild<QListView*>(QStringLiteral("listView")); list && list->selectionModel())
        connect(list->selectionModel(), &QItemSelectionModel::selectionChanged, this, refreshLater);
}

bool PanelFileDialog::isPackage(const QFileInfo& info)
{
    const QString name = info.fileName();
    return name.size() > 4 && name.endsWith(QStringLiteral(".app"), Qt::CaseInsensitive) && info.isDir();
}

bool PanelFileDialog::hasAllowedExtension(const QString& fileName, const QStringList& extensions)
{
    const QStringList allowed = nonEmpty(extensions);
    if (allowed.isEmpty())
        return true;
    return std::any_of(allowed.cbegin(), allowed.cend(), [&fileName](const QString& extension) {
        return fileName.endsWith(QLatin1Char('.') + extension, Qt::CaseInsensitive);
    });
}

bool PanelFileDialog::treatsAsPackage(const QFileInfo& info) const
{
    return !m_rules.browsePackages && isPackage(info);
}

bool PanelFileDialog::isChoosable(const QFileInfo& info) const
{
    if (treatsAsPackage(info)) {
        return m_rules.chooseFolders ||
               (m_rules.chooseFiles && hasAllowedExtension(info.fileName(), m_rules.extensions));
    }
    if (info.isDir())
        return m_rules.chooseFolders;
    return m_rules.chooseFiles && hasAllowedExtension(info.fileName(), m_rules.extensions);
}

bool PanelFileDialog::browsesOnConfirm(const QStringList& paths) const
{
    if (paths.size() != 1)
        return false;
    const QFileInfo info(paths.first());
    return info.isDir() && !treatsAsPackage(info) && !isChoosable(info);
}

void PanelFileDialog::setMessage(const QString& message)
{
    if (!m_messageLabel) {
        m_messageLabel = new QLabel(this);
        m_messageLabel->setObjectName(QStringLiteral("panelMessageLabel"));
        m_messageLabel->setTextFormat(Qt::PlainText);
        m_messageLabel->setWordWrap(true);
        insertAboveContent(m_messageLabel);
    }
    m_messageLabel->setText(message);
    m_messageLabel->setVisible(!message.isEmpty());
}

void PanelFileDialog::setConfirmLabel(const QString& label)
{
    m_confirmLabel = label;
    if (!label.isEmpty())
        setLabelText(Accept, label);
}

void PanelFileDialog::setShowHidden(bool show)
{
    setFilter(show ? filter() | QDir::Hidden : filter() & ~QDir::Hidden);
}

void PanelFileDialog::accept()
{
    if (acceptMode() == AcceptSave)
        acceptSave();
    else
        acceptOpen();
}

void PanelFileDialog::acceptOpen()
{
    const QStringList files = selectedFiles();
    if (files.isEmpty())
        return;
    const auto* edit = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (edit && edit->text() == QLatin1String("..")) {
        QFileDialog::accept(); // goes up one folder
        return;
    }
    for (const QString& file : files) {
        if (!QFileInfo::exists(file)) {
            QFileDialog::accept(); // tells the user what it cannot find
            return;
        }
    }
    if (browsesOnConfirm(files)) {
        setDirectory(files.first());
        if (auto* fileNameEdit = findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
            fileNameEdit->clear();
        return;
    }
    for (const QString& file : files) {
        if (!isChoosable(QFileInfo(file))) {
            QApplication::beep();
            return;
        }
    }
    choose(files);
}

void PanelFileDialog::acceptSave()
{
    const QStringList files = selectedFiles();
    if (files.isEmpty())
        return;
    QString path = files.first();
    const QFileInfo info(path);
    if (info.isDir()) {
        if (treatsAsPackage(info)) {
            // Nothing is saved in place of a package, and it is not browsed into.
            QApplication::beep();
            return;
        }
        QFileDialog::accept(); // browses into the folder
        return;
    }
    const QStringList extensions = nonEmpty(m_rules.extensions);
    if (!m_rules.allowOtherTypes && !hasAllowedExtension(info.fileName(), extensions)) {
        path += QLatin1Char('.') + extensions.first();
        selectFile(path);
    }
    m_chosen = QStringList{cleanAbsolute(path)};
    QFileDialog::accept(); // asks before replacing an existing file
    if (result() != Accepted)
        m_chosen.clear();
}

void PanelFileDialog::choose(const QStringList& paths)
{
    m_chosen.clear();
    for (const QString& path : paths)
        m_chosen.append(cleanAbsolute(path));
    QDialog::accept();
}

void PanelFileDialog::rootPathChanged(const QString& path)
{
    const QFileInfo info(path);
    if (m_leavingPackage || !treatsAsPackage(info))
        return;
    // Leave once the dialog has finished entering it.
    m_leavingPackage = true;
    const QString package = cleanAbsolute(path);
    QMetaObject::invokeMethod(
        this, [this, package] { leavePackage(package); }, Qt::QueuedConnection);
}

void PanelFileDialog::leavePackage(const QString& packagePath)
{
    m_leavingPackage = false;
    const bool entered = m_packageEntered == packagePath;
    m_packageEntered.clear();
    if (cleanAbsolute(directory().absolutePath()) != packagePath)
        return; // the user has moved on already
    const QFileInfo info(packagePath);
    setDirectory(info.absolutePath());
    if (acceptMode() == AcceptSave)
        return; // selecting it would offer to save over it
    // selectFile() leaves the name field alone while it has the focus, as it
    // does after a path was typed; the field drives the list's selection.
    if (auto* edit = findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
        edit->setText(info.fileName());
    else
        selectFile(packagePath);
    if (entered && isChoosable(info))
        choose(QStringList{packagePath});
}

void PanelFileDialog::refreshConfirmLabel()
{
    if (acceptMode() != AcceptOpen || m_confirmLabel.isEmpty())
        return;
    QPushButton* button = confirmButton();
    if (button && !browsesOnConfirm(selectedFiles()))
        button->setText(m_confirmLabel);
}

QPushButton* PanelFileDialog::confirmButton() const
{
    const auto* box = findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    if (!box)
        return nullptr;
    return box->button(acceptMode() == AcceptOpen ? QDialogButtonBox::Open : QDialogButtonBox::Save);
}

void PanelFileDialog::insertAboveContent(QWidget* widget)
{
    if (auto* grid = qobject_cast<QGridLayout*>(layout())) {
        // QGridLayout cannot insert a row: move every item down by one.
        struct Placed
        {
            QLayoutItem* item;
            int row, column, rowSpan, columnSpan;
        };
        std::vector<Placed> placed;
        while (grid->count() > 0) {
            int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
            grid->getItemPosition(0, &row, &column, &rowSpan, &columnSpan);
            placed.push_back({grid->takeAt(0), row, column, rowSpan, columnSpan});
        }
        for (int row = grid->rowCount() - 1; row >= 0; --row) {
            grid->setRowStretch(row + 1, grid->rowStretch(row));
            grid->setRowMinimumHeight(row + 1, grid->rowMinimumHeight(row));
        }
        grid->setRowStretch(0, 0);
        grid->setRowMinimumHeight(0, 0);
        int columns = 1;
        for (const Placed& entry : placed) {
            grid->addItem(entry.item, entry.row + 1, entry.column, entry.rowSpan, entry.columnSpan,
                          entry.item->alignment());
            columns = std::max(columns, entry.column + entry.columnSpan);
        }
        grid->addWidget(widget, 0, 0, 1, columns);
    } else if (auto* box = qobject_cast<QBoxLayout*>(layout())) {
        box->insertWidget(0, widget);
    }
}

} // namespace krax::platform
