#pragma once

#include "foundation/process/ThreadTVX.h"

#include <QMutex>
#include <QString>

namespace krax::bugreport {

// The worker that builds the detailed system report of one submission. It
// suspends itself once, at its start and before any work, for a display
// update, so that its owner can show the submitting page first; then it
// builds the report when ObtainProfile is set, and ends. The result is
// stored in one step after the whole report is built: empty until then, and
// empty for good when the worker is killed first or ObtainProfile is off.
class ThreadSystemReport : public foundation::ThreadTVX
{
    Q_OBJECT

public:
    explicit ThreadSystemReport(QObject* parent = nullptr);
    ~ThreadSystemReport() override;

    // Set before the worker starts.
    bool ObtainProfile() const;
    void SetObtainProfile(bool obtain);
    QString SystemProfileResult() const;

protected:
    void work() override;

private:
    mutable QMutex m_mutex;
    bool m_obtainProfile = false;
    QString m_result;
};

} // namespace krax::bugreport
