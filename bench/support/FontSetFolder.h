#pragma once

#include <QString>
#include <QStringList>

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

    // The rules the set's packages install (the entries of its
    // root/etc/fonts/conf.d, each where its link leads within the set, an
    // absolute link from the set's root) that the configuration
    // `configuration` does not read: with them left out, fontconfig chooses
    // a script's family by an order no desktop has. A link that leads to no
    // file is no rule. None when it reads them all; nothing when the
    // configuration cannot be read.
    static std::optional<QStringList> RulesLeftOut(const QString& configuration);
};

} // namespace krax::bench
