#pragma once

#include <QString>

#include <optional>

namespace krax::bench {

// A font set unpacked into a folder of its own with a font configuration
// that names it (tools/desktop-fonts.sh), as the bench is told to show its
// pages with.
class FontSetFolder
{
public:
    // Fewer families than these in its folder, and a set is hollow: its
    // packages were not all unpacked, and the pages would be shown with
    // few of the fonts asked for.
    static constexpr int kFewestFamilies = 100;

    // The families whose fonts lie in the folder of the font configuration
    // `configuration` (the set's own, not those of other folders it may
    // name), as that configuration reads them; none when it cannot be read.
    static std::optional<int> Families(const QString& configuration);
};

} // namespace krax::bench
