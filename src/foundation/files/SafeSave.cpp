#include "foundation/files/SafeSave.h"

#include "foundation/files/FileErrorText.h"
#include "foundation/files/FileNames.h"
#include "foundation/files/SafeSaveTesting.h"
#include "platform/FileDescriptorIO.h"
#include "platform/ModalSeam.h"
#include "platform/SystemLog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <bit>
#include <cerrno>

namespace krax::foundation::FolderItemExtension {
namespace {

using platform::FolderItem;
using platform::FileDescriptorIO::copyContents;
using platform::FileDescriptorIO::writeAll;
using testing::SaveFault;
using testing::SaveStep;

constexpr int kRandomCharacters = 20;
// 36^20 names make a collision all but impossible; the bound only keeps a
// folder that answers "exists" to every name from hanging the program.
constexpr int kMostDraws = 1000;
constexpr mode_t kPrivateMode = 0600;
constexpr mode_t kDefaultMode = 0666; // less the umask, which the kernel applies

QByteArray native(const QString& path)
{
    return QFile::encodeName(path);
}

void report(const QString& message, bool logOnly)
{
    if (logOnly)
        platform::SystemLog::write(message);
    else
        platform::ModalSeam::current().showPlainMessage(message);
}

QString drawTempName(const QString& extension)
{
    static constexpr char kCharacters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    constexpr int kCharacterCount = int(sizeof kCharacters) - 1;
    // The names of files in shared folders must not be predictable, so they
    // come from the system's cryptographic source, never from a seeded generator.
    QRandomGenerator* random = QRandomGenerator::system();
    QString name = QStringLiteral("TVXTemp-");
    for (int index = 0; index < kRandomCharacters; ++index)
        name += QLatin1Char(kCharacters[random->bounded(kCharacterCount)]);
    if (!extension.isEmpty())
        name = FileNameWithNewExtension(name, extension);
    return name;
}

struct OpenFile
{
    std::optional<FolderItem> item;
    int descriptor = -1;
    int error = 0; // errno when `item` is none
};

// Creates a file of a fresh temporary name in `folder`, for writing. It is
// made exclusively and never through a symbolic link, so nobody else can
// have prepared the name in advance.
OpenFile createExclusively(const FolderItem& folder, const QString& extension, mode_t mode)
{
    for (int draw = 0; draw < kMostDraws; ++draw) {
        FolderItem candidate = folder.child(drawTempName(extension));
        const int descriptor = ::open(native(candidate.path()).constData(),
                                      O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (descriptor >= 0)
            return {candidate, descriptor, 0};
        if (errno != EEXIST)
            return {std::nullopt, -1, errno};
    }
    return {std::nullopt, -1, EEXIST};
}

// A file that is to replace `destination`, made in its folder. A file that
// replaces another stays private until it takes over the old file's
// permissions; a new file is born with the default ones.
OpenFile createBeside(const FolderItem& folder, const FolderItem& destination)
{
    struct stat previous = {};
    const bool replacing = ::stat(native(destination.path()).constData(), &previous) == 0;
    return createExclusively(folder, QString(), replacing ? kPrivateMode : kDefaultMode);
}

// Makes a finished rename durable. Not every file system can sync a folder;
// the rename has happened either way, so a failure here changes nothing.
void syncFolder(const FolderItem& folder)
{
    const int descriptor = ::open(native(folder.path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        return;
    ::fsync(descriptor);
    ::close(descriptor);
}

// Removes a temporary file that is of no more use, logging when it stays.
void discardTemporary(FolderItem temporary)
{
    if (!temporary.remove() && temporary.lastErrorCode() != FolderItem::FileNotFound) {
        platform::SystemLog::write(QStringLiteral("Failed to delete temp file: %1(%2)")
                                       .arg(temporary.lastErrorCode())
                                       .arg(temporary.path()));
    }
}

QString copyFailure(int code, const FolderItem& from, const FolderItem& to)
{
    return QStringLiteral("Failed to copy temporary file to destination file.\n\n") +
           RetrieveFolderItemErrMsg(code, false) + QStringLiteral("\n\nFrom: ") + from.path() +
           QStringLiteral("\nTo: ") + to.path();
}

// Copies `source` to a new temporary file in `folder`, left open for the
// caller. On failure `error` holds a FolderItem error code and no temporary
// file is left.
OpenFile stageCopy(const FolderItem& source, const FolderItem& folder, mode_t mode, const SaveFault& fault)
{
    // Only a regular file is copied: a FIFO would block the program until some
    // writer came, and a device never ends. Opening without blocking lets the
    // check run on what was really opened.
    const int from = ::open(native(source.path()).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (from < 0)
        return {std::nullopt, -1, FolderItem::errorCodeFromErrno(errno)};
    struct stat status = {};
    int refused = 0;
    if (::fstat(from, &status) != 0)
        refused = errno;
    else if (S_ISDIR(status.st_mode))
        refused = EISDIR;
    else if (!S_ISREG(status.st_mode))
        refused = EINVAL;
    if (refused != 0) {
        ::close(from);
        return {std::nullopt, -1, FolderItem::errorCodeFromErrno(refused)};
    }
    OpenFile staged = createExclusively(folder, QString(), mode);
    if (!staged.item) {
        ::close(from);
        const bool folderMissing = staged.error == ENOENT || staged.error == ENOTDIR;
        return {std::nullopt, -1,
                folderMissing ? int(FolderItem::DestinationDoesNotExist)
                              : FolderItem::errorCodeFromErrno(staged.error)};
    }
    int error = copyContents(from, staged.descriptor);
    ::close(from);
    if (error == 0 && fault)
        error = fault(SaveStep::ContentWritten, *staged.item);
    if (error != 0) {
        ::close(staged.descriptor);
        discardTemporary(*staged.item);
        return {std::nullopt, -1, FolderItem::errorCodeFromErrno(error)};
    }
    return staged;
}

// Puts a complete staged file, open in `folder`, in the target's place: it
// takes over the replaced file's owner, group and mode (when `previous` is
// given), is flushed to disk and renamed over the target, and the folder is
// flushed after it. Closes the descriptor. Answers 0 or the errno of the
// step that failed, with the target untouched and the staged file left.
int commitStaged(const OpenFile& staged, const FolderItem& target, const FolderItem& folder,
                 const struct stat* previous, const SaveFault& fault)
{
    // The attributes are set through the open file so that they cannot be
    // redirected by a link put in its place. Owner and group come first,
    // since changing them may clear the set-id bits of the mode. As with any
    // copy, the system decides which of them the user may set.
    if (previous) {
        [[maybe_unused]] const int groupSet = ::fchown(staged.descriptor, uid_t(-1), previous->st_gid);
        [[maybe_unused]] const int ownerSet = ::fchown(staged.descriptor, previous->st_uid, gid_t(-1));
        [[maybe_unused]] const int modeSet = ::fchmod(staged.descriptor, previous->st_mode & 07777);
    }
    int error = ::fsync(staged.descriptor) == 0 ? 0 : errno;
    ::close(staged.descriptor);
    if (error == 0 && fault)
        error = fault(SaveStep::ReadyToReplace, *staged.item);
    if (error == 0 &&
        ::rename(native(staged.item->path()).constData(), native(target.path()).constData()) != 0)
        error = errno;
    if (error == 0)
        syncFolder(folder);
    return error;
}

CopyOutcome copyFileReplacing(const FolderItem& source, const FolderItem& linkOrFile, const SaveFault& fault)
{
    // As with a save, a destination that is a link stays one and the file it
    // leads to is replaced.
    const FolderItem destination = linkOrFile.resolvingLinks().value_or(linkOrFile);
    const std::optional<FolderItem> folder = destination.parent();
    if (!folder)
        return {CopyOutcome::Stage::Copy, FolderItem::DestinationDoesNotExist};
    struct stat previous = {};
    const bool replacing = ::stat(native(destination.path()).constData(), &previous) == 0;
    const OpenFile staged = stageCopy(source, *folder, replacing ? kPrivateMode : kDefaultMode, fault);
    if (staged.error != 0)
        return {CopyOutcome::Stage::Copy, staged.error};
    const int error = commitStaged(staged, destination, *folder, replacing ? &previous : nullptr, fault);
    if (error != 0) {
        discardTemporary(*staged.item);
        return {CopyOutcome::Stage::Replace, FolderItem::errorCodeFromErrno(error)};
    }
    return {};
}

bool applyTempFile(std::optional<FolderItem>& temporary, std::optional<FolderItem>& destination, bool logOnly,
                   const SaveFault& fault)
{
    if (!destination) {
        report(QStringLiteral("The destination location could not be found."), logOnly);
        return false;
    }
    if (!temporary) {
        report(QStringLiteral("The source file could not be found."), logOnly);
        return false;
    }
    const FolderItem source = *temporary;
    // A destination that is a symbolic link stays one: the file it leads to
    // is the one replaced, in that file's own folder.
    const std::optional<FolderItem> resolved = destination->resolvingLinks();
    if (!resolved) {
        report(copyFailure(FolderItem::errorCodeFromErrno(ELOOP), source, *destination), logOnly);
        return false;
    }
    const FolderItem target = *resolved;
    const std::optional<FolderItem> folder = target.parent();
    if (!folder) {
        report(copyFailure(FolderItem::DestinationDoesNotExist, source, target), logOnly);
        return false;
    }

    struct stat previous = {};
    const bool replacing = ::stat(native(target.path()).constData(), &previous) == 0;

    // The replacement must sit in the destination's own folder, where a rename
    // swaps it in atomically; a temporary file elsewhere is copied there first.
    const bool besideTarget = source.parent() == folder;
    OpenFile staged;
    if (besideTarget) {
        staged = {source, ::open(native(source.path()).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC), 0};
        struct stat status = {};
        if (staged.descriptor < 0)
            staged.error = FolderItem::errorCodeFromErrno(errno);
        else if (::fstat(staged.descriptor, &status) != 0)
            staged.error = FolderItem::errorCodeFromErrno(errno);
        else if (!S_ISREG(status.st_mode))
            staged.error = FolderItem::errorCodeFromErrno(S_ISDIR(status.st_mode) ? EISDIR : EINVAL);
    } else {
        staged = stageCopy(source, *folder, replacing ? kPrivateMode : kDefaultMode, fault);
    }
    if (staged.error != 0) {
        if (staged.descriptor >= 0)
            ::close(staged.descriptor);
        report(copyFailure(staged.error, source, target), logOnly);
        return false;
    }

    const int error = commitStaged(staged, target, *folder, replacing ? &previous : nullptr, fault);
    if (error != 0) {
        if (!besideTarget)
            discardTemporary(*staged.item);
        report(copyFailure(FolderItem::errorCodeFromErrno(error), source, target), logOnly);
        return false;
    }

    destination = FolderItem(destination->path());
    // The destination holds the new content, so a copy that cannot be tidied
    // away is worth a log line but does not make the save a failure.
    if (!besideTarget)
        discardTemporary(source);
    return true;
}

bool saveInfoToFile(const std::optional<FolderItem>& destination, const Text& text, bool showErrors,
                    const SaveFault& fault)
{
    if (!destination) {
        report(QStringLiteral("The destination location could not be found."), false);
        return false;
    }
    // The new content is written beside the file it replaces (the end of the
    // destination's links, if it is one), so that file's folder serves as
    // the temporary folder. A chain of links that never ends is reported
    // when the replacement follows it.
    const FolderItem replaced = destination->resolvingLinks().value_or(*destination);
    const std::optional<FolderItem> folder = replaced.parent();
    if (!folder || !folder->isFolder()) {
        if (showErrors) {
            report(
                QStringLiteral("Failed to save out file content as the temporary folder could not be found."
                               "\n\nPlease report this error to Tarvio Software."),
                false);
        }
        return false;
    }

    const OpenFile created = createBeside(*folder, replaced);
    int error = created.error;
    if (created.item) {
        QByteArray mark;
        WriteEncodingBitsTVX(mark, text);
        error = writeAll(created.descriptor, mark.constData(), mark.size());
        if (error == 0)
            error = writeAll(created.descriptor, text.bytes().constData(), text.bytes().size());
        if (error == 0 && fault)
            error = fault(SaveStep::ContentWritten, *created.item);
        if (error == 0 && ::fsync(created.descriptor) != 0)
            error = errno;
        if (::close(created.descriptor) != 0 && error == 0)
            error = errno;
        if (error != 0)
            discardTemporary(*created.item);
    }
    if (error != 0) {
        const QString message = QStringLiteral("There was en error writing to the destination file.\n\n"
                                               "Error Number: %1\nError Message: %2")
                                    .arg(error)
                                    .arg(qt_error_string(error));
        report(message, !showErrors);
        return false;
    }

    // A failed replacement leaves the temporary file, with the new content,
    // where its message says it is.
    std::optional<FolderItem> temporary = created.item;
    std::optional<FolderItem> target = destination;
    return applyTempFile(temporary, target, false, fault);
}

QByteArray encodingMark(const Text& text)
{
    if (!text.encoding())
        return {};
    // Text without a stated byte order is encoded in the host's order.
    constexpr bool kLittleEndianHost = std::endian::native == std::endian::little;
    switch (*text.encoding()) {
    case TextEncoding::UTF16BE:
        return QByteArray("\xFE\xFF", 2);
    case TextEncoding::UTF16LE:
        return QByteArray("\xFF\xFE", 2);
    case TextEncoding::UTF32BE:
        return QByteArray("\x00\x00\xFE\xFF", 4);
    case TextEncoding::UTF32LE:
        return QByteArray("\xFF\xFE\x00\x00", 4);
    case TextEncoding::UTF16:
        return kLittleEndianHost ? QByteArray("\xFF\xFE", 2) : QByteArray("\xFE\xFF", 2);
    case TextEncoding::UTF32:
        // Without a mark a reader would take these bytes for UTF-16.
        return kLittleEndianHost ? QByteArray("\xFF\xFE\x00\x00", 4) : QByteArray("\x00\x00\xFE\xFF", 4);
    case TextEncoding::UTF8:
    case TextEncoding::ASCII:
    case TextEncoding::ISOLatin1:
    case TextEncoding::WindowsLatin1:
        return {};
    }
    return {};
}

} // namespace

std::optional<FolderItem> GetTempFolderItemTVX(bool create, const QString& extension)
{
    const QString folderPath = QDir::tempPath(); // empty when the folder does not exist
    if (folderPath.isEmpty())
        return std::nullopt;
    const FolderItem folder(folderPath);
    if (!folder.exists() || !folder.isFolder())
        return std::nullopt;

    if (create) {
        const OpenFile created = createExclusively(folder, extension, kPrivateMode);
        if (!created.item)
            return std::nullopt;
        if (::close(created.descriptor) != 0) {
            discardTemporary(*created.item);
            return std::nullopt;
        }
        return created.item;
    }
    for (int draw = 0; draw < kMostDraws; ++draw) {
        FolderItem candidate = folder.child(drawTempName(extension));
        if (!candidate.exists())
            return candidate;
    }
    return std::nullopt;
}

bool SaveInfoToFileTVX(const std::optional<FolderItem>& destination, const Text& text, bool showErrors)
{
    return saveInfoToFile(destination, text, showErrors, SaveFault());
}

bool WriteEncodingBitsTVX(QIODevice& device, const Text& text)
{
    const QByteArray mark = encodingMark(text);
    return device.write(mark) == mark.size();
}

void WriteEncodingBitsTVX(QByteArray& bytes, const Text& text)
{
    bytes += encodingMark(text);
}

bool ApplyTempFile(std::optional<FolderItem>& temporary, std::optional<FolderItem>& destination, bool logOnly)
{
    return applyTempFile(temporary, destination, logOnly, SaveFault());
}

std::optional<FolderItem> CreateTempFileBeside(const FolderItem& destination, QFile& file)
{
    file.close();
    // Beside the file a link leads to, where the replacement takes place.
    const FolderItem replaced = destination.resolvingLinks().value_or(destination);
    const std::optional<FolderItem> folder = replaced.parent();
    if (!folder || !folder->isFolder())
        return std::nullopt;
    const OpenFile created = createBeside(*folder, replaced);
    if (!created.item)
        return std::nullopt;
    if (!file.open(created.descriptor, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
        ::close(created.descriptor);
        discardTemporary(*created.item);
        return std::nullopt;
    }
    return created.item;
}

CopyOutcome CopyFileReplacingTVX(const FolderItem& source, const FolderItem& destination)
{
    return copyFileReplacing(source, destination, SaveFault());
}

bool IsTempFileNameTVX(const QString& name)
{
    static const QRegularExpression kPattern(QStringLiteral("^TVXTemp-[a-z0-9]{%1}$").arg(kRandomCharacters));
    return kPattern.match(name).hasMatch();
}

void RemoveLeftoverTempFilesTVX(const FolderItem& folder)
{
    const QFileInfoList entries =
        QDir(folder.path()).entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks);
    for (const QFileInfo& entry : entries) {
        if (IsTempFileNameTVX(entry.fileName()))
            discardTemporary(FolderItem(entry.absoluteFilePath()));
    }
}

namespace testing {

bool SaveInfoToFileWithFault(const std::optional<FolderItem>& destination, const Text& text, bool showErrors,
                             const SaveFault& fault)
{
    return saveInfoToFile(destination, text, showErrors, fault);
}

CopyOutcome CopyFileReplacingWithFault(const FolderItem& source, const FolderItem& destination,
                                       const SaveFault& fault)
{
    return copyFileReplacing(source, destination, fault);
}

} // namespace testing

} // namespace krax::foundation::FolderItemExtension
