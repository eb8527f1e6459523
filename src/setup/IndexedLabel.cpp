/*
 * Finds one label among several sharing an object name by searching all descendants and comparing
 * the stored index; a miss gives null.
 */
#include "setup/IndexedLabel.h"

namespace krax::setup {

IndexedLabel::IndexedLabel(qint32 index, const QString& name, QWidget* parent)
    : QLabel(parent)
    , m_index(index)
{
    setObjectName(name);
}

IndexedLabel* IndexedLabel::Find(const QWidget& root, const QString& name, qint32 index)
{
    for (IndexedLabel* label : root.findChildren<IndexedLabel*>(name)) {
        if (label->Index() == index)
            return label;
    }
    return nullptr;
}

} // namespace krax::setup
