#pragma once

#include <QLabel>

namespace krax::setup {

// A member of a label array: labels of one window that share a name and are
// told apart by their index. The index is set before the label is built and
// never changes.
class IndexedLabel : public QLabel
{
    Q_OBJECT

public:
    IndexedLabel(qint32 index, const QString& name, QWidget* parent);

    qint32 Index() const { return m_index; }

    // The member of the array of that name with that index among the
    // descendants of `root`; null when there is none.
    static IndexedLabel* Find(const QWidget& root, const QString& name, qint32 index);

private:
    qint32 m_index;
};

} // namespace krax::setup
