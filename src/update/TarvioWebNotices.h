#pragma once

#include "foundation/net/HTTPSocketTVX.h"

namespace krax::update {

// The web-notice checker: reads the maker's answer to the web-notice request
// and opens a notice window for a notice that the user has neither closed
// with "Done" ("WebNoticesAcknowledged") nor ignored ("WebNoticesIgnored")
// and that no open notice window shows already.
//
// The answer is an XML document whose root holds "latestnotice" with
// "UUID" (the notice's number) and "message" (an HTML page). Failures show
// nothing; in debugging mode they are noted in the system log.
class TarvioWebNotices : public foundation::HTTPSocketTVX
{
    Q_OBJECT

public:
    explicit TarvioWebNotices(QObject* parent = nullptr);

    // Reads the answer and opens its window when it is due.
    void PageReceived(const foundation::Text& page);

private:
    void Event_Error(qint32 code);
};

} // namespace krax::update
