#pragma once

#include <QString>

#include <optional>

namespace krax::platform {

// A reference to a file or folder that may not exist yet, by absolute path.
// Like the file references of desktop frameworks, it remembers the outcome of
// its last operation as an error code (0 for success; the codes are those of
// FileError below) instead of throwing.
class FolderItem
{
public:
    // Codes reported by lastErrorCode().
    enum FileError : int
    {
        NoError = 0,
        AccessDeniedByOwner = -5000, // the user lacks the permissions
        DirectoryFull = -33,
        DiskFull = -34,
        DestinationDoesNotExist = 100,
        FileNotFound = 101,
        AccessDenied = 102,
        NotEnoughMemory = 103,
        FileInUse = 104,
        InvalidName = 105,
        // Any other system error is reported as kOtherErrorBase + errno.
        OtherErrorBase = 1000,
    };

    // `path` is made absolute (against the working folder) and cleaned.
    explicit FolderItem(const QString& path);

    // The absolute path, without a trailing "/" except for the root itself.
    QString path() const { return m_path; }
    QString name() const;
    bool exists() const; // does not follow a final symbolic link's absence: a dangling link exists
    bool isFolder() const;
    bool isReadable() const;
    bool isWriteable() const; // for a missing item: whether it can be created in its folder
    bool isSymbolicLink() const;
    // The item a chain of symbolic links ends at (the item itself when it is
    // no link). The end need not exist. None for a chain that loops or runs
    // longer than the system would follow.
    std::optional<FolderItem> resolvingLinks() const;
    qint64 length() const; // 0 for a folder or a missing item

    std::optional<FolderItem> parent() const; // none for the root folder
    FolderItem child(const QString& name) const;

    // Deletes the file, or the folder when it is empty.
    bool remove();
    // Copies a file to the destination path (replacing a file there) keeping nothing but the content.
    bool copyFileTo(const FolderItem& destination);
    bool createFolder();

    QString owner() const;   // user name, empty when unknown
    QString group() const;   // group name, empty when unknown
    int permissions() const; // POSIX permission bits, -1 when unknown
    bool setOwner(const QString& userName);
    bool setGroup(const QString& groupName);
    bool setPermissions(int bits);

    int lastErrorCode() const { return m_lastError; }

    friend bool operator==(const FolderItem& left, const FolderItem& right)
    {
        return left.m_path == right.m_path;
    }

    // The code for a system errno value.
    static int errorCodeFromErrno(int error);

private:
    bool finish(bool succeeded, int error);

    QString m_path;
    int m_lastError = NoError;
};

} // namespace krax::platform
