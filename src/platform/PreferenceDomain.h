#pragma once

#include "platform/PlistValue.h"

#include <QString>
#include <QStringList>

namespace krax::platform {

// The current user's preference domain of one application id: a property
// list file <config>/<id>.plist (XdgPaths::preferencesFile), read in XML or
// binary form and always written as XML. The domain is the same for every
// host: a Linux home folder has one set of settings per user.
//
// A PreferenceDomain object is only a handle; the domain itself lives in the
// file and in one process-wide record per file, so handles may be made for
// each operation and dropped at once.
//
// Writes are recorded in memory and reach the disk with the next synchronize().
// Until then, and for as long as writing fails, the unsaved keys keep their new
// values for every reader in this process. Reads notice when the file changed
// on disk (another process, a hand edit) and read it again; unsaved keys are
// then laid over the new contents, so neither side's changes are lost.
// The file is replaced atomically; an existing file keeps its mode, a new one
// is made readable by the user only, in a folder created when missing.
//
// A file that cannot be read (no permission, not a regular file, larger than
// RegularFile allows) reads as empty and is never replaced. A damaged one (no
// property list, or its root no dictionary) is moved aside to
// "<file>.damaged-<UTC date>-<time>" (never over an earlier one), which the
// system log names, and the domain starts empty.
class PreferenceDomain
{
public:
    // The id of the settings shared by every application of the user.
    static QString anyApplicationId();

    explicit PreferenceDomain(QString applicationId);

    QString applicationId() const { return m_applicationId; }
    // The domain's file; empty when the id cannot name a file (empty, ".", "..",
    // or holding "/" or NUL). Such a domain holds nothing and cannot be written.
    QString filePath() const;

    // A copy of the value stored under the key; none when there is none.
    PlistValue copyValue(const QString& key) const;
    // Records the key's new value; none removes the key.
    void setValue(const QString& key, const PlistValue& value);
    void removeValues(const QStringList& keys);
    // Writes the domain's unsaved keys to disk (merged with what the file holds
    // now). True when nothing is left unsaved; false when the file cannot be
    // read or written (a read-only folder, for instance).
    bool synchronize();

    // Writes every domain of this process that holds unsaved keys. True when
    // none is left unsaved.
    static bool synchronizeAll();

private:
    QString m_applicationId;
};

} // namespace krax::platform
