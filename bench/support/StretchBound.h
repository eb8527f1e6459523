#pragma once

#include "Spread.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace krax::bench {

// What bounds the stretches of the GUI thread that the bench measures for a
// page in a window: a number of milliseconds, or, for a machine slower than
// the one that number was set on, kRelativeTimes the median busiest stretch
// of a reference page in the same window, measured several times through
// the same run (a single measurement moves with the machine's load by more
// than the bound's margin, so that a run with no fault would fail at one
// load and pass at another).
class StretchBound
{
public:
    // A stretch as the table heads its column, and what it took.
    struct Stretch
    {
        const char* name;
        double milliseconds;
    };

    static constexpr double kRelativeTimes = 2;
    // What the bound finds of a page, as the table says it.
    static constexpr char kTooSlow[] = "TOO SLOW";
    static constexpr char kNoBound[] = "NO BOUND";

    // At most so many milliseconds.
    explicit StretchBound(double milliseconds);
    // At most kRelativeTimes the median of the measurements of the page
    // named `reference` in the window (AddReference).
    static StretchBound Relative(std::string reference);

    bool IsRelative() const { return m_relative; }
    const std::string& Reference() const { return m_reference; }

    // Takes a measurement of the reference page's busiest stretch in the window.
    void AddReference(const std::string& window, double milliseconds);
    // The reference's measurements in the window.
    Spread ReferenceIn(const std::string& window) const;
    // The bound on the stretches of a page in the window: none under a
    // relative bound while the reference has no measurement there.
    std::optional<double> In(const std::string& window) const;
    // What the bound finds of a page's stretches in the window: nothing when
    // each is within it; else kTooSlow with the stretches past it, or
    // kNoBound and why when there is no bound there.
    std::optional<std::string> Fault(const std::string& window, const std::vector<Stretch>& stretches) const;
    // The bound as the table's headings say it.
    std::string Said() const;

private:
    StretchBound(double milliseconds, bool relative, std::string reference);

    double m_milliseconds = 0;
    bool m_relative = false;
    std::string m_reference;
    // The reference's measurements, by window, in the order taken.
    std::map<std::string, std::vector<double>> m_measurements;
};

} // namespace krax::bench
