/*
 * Judges stretches against a limit that is either fixed or worked out from reference measurements
 * kept per window. Fault asks In for the limit, and In asks ReferenceIn, which summarises the
 * measurements afresh at each call, so a relative limit moves as AddReference adds figures. A
 * window's references must be added before its pages are judged.
 */
#include "StretchBound.h"

#include <cstdio>
#include <utility>

namespace krax::bench {

StretchBound::StretchBound(double milliseconds)
    : StretchBound(milliseconds, false, {})
{}

StretchBound::StretchBound(double milliseconds, bool relative, std::string reference)
    : m_milliseconds(milliseconds)
    , m_relative(relative)
    , m_reference(std::move(reference))
{}

StretchBound StretchBound::Relative(std::string reference)
{
    return StretchBound(0, true, std::move(reference));
}

void StretchBound::AddReference(const std::string& window, double milliseconds)
{
    m_measurements[window].push_back(milliseconds);
}

Spread StretchBound::ReferenceIn(const std::string& window) const
{
    const auto found = m_measurements.find(window);
    return found == m_measurements.end() ? Spread() : Spread::Of(found->second);
}

std::optional<double> StretchBound::In(const std::string& window) const
{
    if (!m_relative)
        return m_milliseconds;
    const Spread reference = ReferenceIn(window);
    if (reference.count == 0)
        return std::nullopt;
    // Reference figures of 10, 12 and 30 ms have the median 12, so the bound is 24 ms.
    return kRelativeTimes * reference.median;
}

std::optional<std::string> StretchBound::Fault(const std::string& window,
                                               const std::vector<Stretch>& stretches) const
{
    const std::optional<double> bound = In(window);
    if (!bound)
        return std::string(kNoBound) + ": no figures of `" + m_reference + "` in this window";
    std::string over;
    for (const Stretch& stretch : stretches) {
        // Strictly greater: under a bound of 24 ms, a stretch of exactly 24 passes.
        if (stretch.milliseconds > *bound)
            over += std::string(over.empty() ? "" : ", ") + stretch.name;
    }
    if (over.empty())
        return std::nullopt;
    return std::string(kTooSlow) + ": " + over;
}

std::string StretchBound::Said() const
{
    if (!m_relative) {
        char said[64];
        std::snprintf(said, sizeof said, "at most %.0f ms", m_milliseconds);
        return said;
    }
    // The word "twice" spells out kRelativeTimes and has to change with it.
    return "at most twice the median busiest stretch of `" + m_reference + "` in its window";
}

} // namespace krax::bench
