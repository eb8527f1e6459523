#include "bugreport/ThreadSystemReport.h"

#include "bugreport/SystemReport.h"

namespace krax::bugreport {

ThreadSystemReport::ThreadSystemReport(QObject* parent)
    : ThreadTVX(parent)
{}

ThreadSystemReport::~ThreadSystemReport()
{
    // work() uses this class's members, which are gone once the base's
    // destructor runs.
    KillTVX();
    wait();
}

bool ThreadSystemReport::ObtainProfile() const
{
    const QMutexLocker lock(&m_mutex);
    return m_obtainProfile;
}

void ThreadSystemReport::SetObtainProfile(bool obtain)
{
    const QMutexLocker lock(&m_mutex);
    m_obtainProfile = obtain;
}

QString ThreadSystemReport::SystemProfileResult() const
{
    const QMutexLocker lock(&m_mutex);
    return m_result;
}

void ThreadSystemReport::work()
{
    RequestGUIUpdate(true);
    if (!ObtainProfile())
        return;
    const QString report = SystemReport::GetSystemProfile(true);
    // A worker killed meanwhile stores nothing.
    if (stopRequested())
        return;
    const QMutexLocker lock(&m_mutex);
    m_result = report;
}

} // namespace krax::bugreport
