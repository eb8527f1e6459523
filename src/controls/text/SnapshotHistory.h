#pragma once

#include <QList>
#include <QtGlobal>

#include <optional>

namespace krax::controls {

// The undo history of the text controls: whole-state snapshots, oldest first,
// the newest last. An undo step shows the snapshot before the newest and then
// drops the newest, so the history of a control that has been reset is never
// empty. A capacity bounds the memory a long editing session can take; the
// oldest snapshots go first.
template <typename Snapshot>
class SnapshotHistory
{
public:
    // At most `capacity` snapshots are kept after each recording; none keeps every one.
    explicit SnapshotHistory(std::optional<qsizetype> capacity)
        : m_capacity(capacity)
    {}

    // The current state becomes the only snapshot.
    void reset(Snapshot current)
    {
        m_snapshots.clear();
        m_snapshots.append(std::move(current));
    }

    void record(Snapshot snapshot)
    {
        m_snapshots.append(std::move(snapshot));
        if (m_capacity) {
            while (m_snapshots.size() > *m_capacity)
                m_snapshots.removeFirst();
        }
    }

    // An undo step needs a snapshot to go back to.
    bool canUndo() const { return m_snapshots.size() >= 2; }

    // The snapshot an undo step shows. Only valid while canUndo().
    const Snapshot& beforeNewest() const { return m_snapshots.at(m_snapshots.size() - 2); }

    void dropNewest()
    {
        if (!m_snapshots.isEmpty())
            m_snapshots.removeLast();
    }

    qsizetype size() const { return m_snapshots.size(); }
    const QList<Snapshot>& snapshots() const { return m_snapshots; }

private:
    std::optional<qsizetype> m_capacity;
    QList<Snapshot> m_snapshots;
};

} // namespace krax::controls
