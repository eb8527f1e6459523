/*
 * Puts its own definitions of the file-status and access calls ahead of the C library's. Each
 * passes its path through the free note() to the current recording, if there is one, which appends
 * it under a mutex; the real function then gives the answer.
 */
#include "PathLookups.h"

#include "TakenOverCalls.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace krax::test {
namespace {

using Recording = SoleRecording<PathLookups>;

void note(const char* path)
{
    if (PathLookups* lookups = Recording::Current())
        lookups->note(path);
}

} // namespace

PathLookups::PathLookups()
{
    // Comes after the members are constructed, since calls from other threads may use the mutex
    // and list as soon as the recording is current.
    Recording::Begin(this);
}

PathLookups::~PathLookups()
{
    Recording::End();
}

QStringList PathLookups::paths() const
{
    // Another thread may append during the loop, and a growing vector would invalidate its
    // iterators.
    const std::lock_guard lock(m_mutex);
    QStringList paths;
    for (const std::string& path : m_paths)
        paths.append(QString::fromStdString(path));
    return paths;
}

void PathLookups::note(const char* path)
{
    // A std::string can't be built from null; the real call still receives the null and answers
    // it.
    if (!path)
        return;
    const std::lock_guard lock(m_mutex);
    // Copies the text, as the caller's buffer may not outlive the call. Repeated paths stay as
    // separate entries.
    m_paths.emplace_back(path);
}

} // namespace krax::test

// Defined in the program, these take the place of the C library's for every
// library the program loads.
extern "C" {

int access(const char* path, int mode) noexcept
{
    static const auto real = krax::test::nextDefinition<int (*)(const char*, int)>("access");
    // Noted before the real call, so failed lookups count too and the errno it sets reaches the
    // caller untouched.
    krax::test::note(path);
    return real(path, mode);
}

// The folder is not recorded: "a/b" asked relative to a descriptor is noted as just "a/b".
int faccessat(int folder, const char* path, int mode, int flags) noexcept
{
    static const auto real = krax::test::nextDefinition<int (*)(int, const char*, int, int)>("faccessat");
    krax::test::note(path);
    return real(folder, path, mode, flags);
}

int statx(int folder, const char* path, int flags, unsigned int mask, struct statx* status) noexcept
{
    static const auto real =
        krax::test::nextDefinition<int (*)(int, const char*, int, unsigned int, struct statx*)>("statx");
    krax::test::note(path);
    return real(folder, path, flags, mask, status);
}

int stat(const char* path, struct stat* status) noexcept
{
    static const auto real = krax::test::nextDefinition<int (*)(const char*, struct stat*)>("stat");
    krax::test::note(path);
    return real(path, status);
}

// A symbol of its own: callers linked to stat64 would bypass the stat above.
int stat64(const char* path, struct stat64* status) noexcept
{
    static const auto real = krax::test::nextDefinition<int (*)(const char*, struct stat64*)>("stat64");
    krax::test::note(path);
    return real(path, status);
}

int lstat(const char* path, struct stat* status) noexcept
{
    static const auto real = krax::test::nextDefinition<int (*)(const char*, struct stat*)>("lstat");
    krax::test::note(path);
    return real(path, status);
}

int lstat64(const char* path, struct stat64* status) noexcept
{
    static const auto real = krax::test::nextDefinition<int (*)(const char*, struct stat64*)>("lstat64");
    krax::test::note(path);
    return real(path, status);
}

} // extern "C"
