#pragma once

#include "windows/WindowTVX.h"

namespace krax::bugreport {

class ccBugReporter;

// The movable modal window in which a crash of this run, or the previous
// run's crash file, is offered for a report: "Report a Bug", 523 by 499 (taller
// where its texts need more lines at the program's font), without a close box,
// not resizable, made hidden and centred on the screen of the frontmost
// window. Only the form's buttons close it: Return and Escape do nothing.
class wndBugReporter : public windows::WindowTVX
{
    Q_OBJECT

public:
    explicit wndBugReporter(QWidget* parent = nullptr);

    ccBugReporter& myBugReporter() const { return *m_form; }

protected:
    void Close() override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    ccBugReporter* m_form;
};

} // namespace krax::bugreport
