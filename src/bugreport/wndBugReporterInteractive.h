#pragma once

#include "windows/WindowTVX.h"

namespace krax::bugreport {

class ccBugReporter;

// The document window that Help > Report a Bug opens: "Report a Bug", 523
// by 499 (taller where its texts need more lines at the program's font), with
// a close box but no minimise or zoom button, not resizable, made hidden and
// centred on the screen of the frontmost window. Nobody keeps it: it deletes
// itself once closed, and several may be open at once.
class wndBugReporterInteractive : public windows::WindowTVX
{
    Q_OBJECT

public:
    explicit wndBugReporterInteractive(QWidget* parent = nullptr);

    ccBugReporter& myBugReporter() const { return *m_form; }

protected:
    void Close() override;

private:
    ccBugReporter* m_form;
};

} // namespace krax::bugreport
