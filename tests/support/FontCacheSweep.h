#pragma once

#include <QCoreApplication>
#include <QObject>
#include <QTimerEvent>

// The text engine's cache of the fonts it loaded on a thread. Qt installs no
// header of it, but exports its functions: declared here as far as a test
// calls them.
class QFontCache : public QObject
{
public:
    static QFontCache* instance();
};

namespace krax::test {

// Has the text engine give up the fonts of the calling thread that no one
// holds, as it does by itself once it keeps more than it likes: its cache's
// timer then sweeps it every ten seconds, halving its bound each time, down
// to 4 MB. Swept here at once, as many times as it takes to reach that
// bound, in place of waiting for the timer: what a sweep gives up is the
// engine's own choice.
inline void sweepFontCache()
{
    // From any bound a cache can have, halved down to its least.
    constexpr int kSweeps = 32;
    for (int sweep = 0; sweep < kSweeps; ++sweep) {
        QTimerEvent timer(0);
        QCoreApplication::sendEvent(QFontCache::instance(), &timer);
    }
}

} // namespace krax::test
