#pragma once

#include "platform/UrlOpener.h"

#include <QList>
#include <QUrl>

namespace krax::test {

// Stands in for the desktop's handler of addresses while it lives: writes
// down each address handed to it and answers whether a program took it.
// The desktop's handler is back once it goes.
class RecordingUrlOpener
{
public:
    explicit RecordingUrlOpener(bool taken = true)
    {
        platform::UrlOpener::install([this, taken](const QUrl& url) {
            m_handed.append(url);
            return taken;
        });
    }
    ~RecordingUrlOpener() { platform::UrlOpener::install({}); }
    RecordingUrlOpener(const RecordingUrlOpener&) = delete;
    RecordingUrlOpener& operator=(const RecordingUrlOpener&) = delete;

    const QList<QUrl>& handed() const { return m_handed; }

private:
    QList<QUrl> m_handed;
};

} // namespace krax::test
