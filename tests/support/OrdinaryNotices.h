#pragma once

#include "PageFolder.h"

#include <vector>

namespace krax::test {

// An ordinary notice of the maker's, of one script.
using OrdinaryNotice = NamedPage;

// The notices the end-to-end tests show (tests/e2e/notices/): notices of one
// to three kilobytes in scripts of many kinds, those the machine has a font
// for and those it may have none for (each of which the text engine looks
// for through every installed font on its first use), and English notices
// whose last word alone is of such a script.
inline std::vector<OrdinaryNotice> ordinaryNoticesInManyScripts()
{
    return pagesInFolder(QStringLiteral(KRAX_ORDINARY_NOTICES_DIR));
}

// Notices of four kilobytes or so, of prose with headings, emphasis, links
// and lists (tests/e2e/notices/longer/): longer than the ones the end-to-end
// tests show many of at once.
inline std::vector<OrdinaryNotice> longerNotices()
{
    return pagesInFolder(QStringLiteral(KRAX_ORDINARY_NOTICES_DIR "/longer"));
}

} // namespace krax::test
