#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace krax::windows {

// The saved configuration of a customisable toolbar: which items it shows in
// which order, its display and size modes and whether it is shown.
//
// It lives in the program's own preference domain (the property list of the
// bundle identifier) under the key "NSToolbar Configuration <toolbar
// identifier>", as a dictionary:
//
//     "TB Item Identifiers"  array of strings, the items from left to right
//     "TB Display Mode"      integer, the display mode code
//     "TB Size Mode"         integer, the size mode code
//     "TB Is Shown"          boolean
//
// Every field is optional: a field the stored dictionary lacks, or holds in
// another form, reads as none.
class ToolbarConfiguration
{
public:
    static QString PreferenceKey(const QString& toolbarIdentifier);

    // The configuration stored for the toolbar; all none when nothing usable
    // is stored.
    static ToolbarConfiguration Read(const QString& toolbarIdentifier);
    // Writes the fields of `changes` that are set into the stored
    // configuration, keeps the stored fields that are not, and flushes the
    // domain. False, with a line in the system log, when the flush fails.
    // Writing only what changed keeps two windows with the same toolbar from
    // overwriting each other's choices with stale ones.
    static bool Store(const QString& toolbarIdentifier, const ToolbarConfiguration& changes);

    bool isEmpty() const { return !itemIdentifiers && !displayMode && !sizeMode && !shown; }

    std::optional<QStringList> itemIdentifiers = std::nullopt;
    std::optional<qint32> displayMode = std::nullopt;
    std::optional<qint32> sizeMode = std::nullopt;
    std::optional<bool> shown = std::nullopt;
};

} // namespace krax::windows
