#include "PathLookups.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>

namespace krax::test {
namespace {

// The calls below are process-wide by nature, and so is the one recording
// that they report to.
std::atomic<PathLookups*> recording{nullptr};

void note(const char* path)
{
    if (PathLookups* lookups = recording.load())
        lookups->note(path);
}

// The C library's own function of the name, which the one here hides.
template <typename Function>
Function next(const char* name)
{
    void* found = ::dlsym(RTLD_NEXT, name);
    if (!found)
        std::abort();
    return reinterpret_cast<Function>(found);
}

} // namespace

PathLookups::PathLookups()
{
    PathLookups* none = nullptr;
    if (!recording.compare_exchange_strong(none, this))
        std::abort();
}

PathLookups::~PathLookups()
{
    recording.store(nullptr);
}

QStringList PathLookups::paths() const
{
    const std::lock_guard lock(m_mutex);
    QStringList paths;
    for (const std::string& path : m_paths)
        paths.append(QString::fromStdString(path));
    return paths;
}

void PathLookups::note(const char* path)
{
    if (!path)
        return;
    const std::lock_guard lock(m_mutex);
    m_paths.emplace_back(path);
}

} // namespace krax::test

// Defined in the program, these take the place of the C library's for every
// library the program loads.
extern "C" {

int access(const char* path, int mode) noexcept
{
    static const auto real = krax::test::next<int (*)(const char*, int)>("access");
    krax::test::note(path);
    return real(path, mode);
}

int faccessat(int folder, const char* path, int mode, int flags) noexcept
{
    static const auto real = krax::test::next<int (*)(int, const char*, int, int)>("faccessat");
    krax::test::note(path);
    return real(folder, path, mode, flags);
}

int statx(int folder, const char* path, int flags, unsigned int mask, struct statx* status) noexcept
{
    static const auto real =
        krax::test::next<int (*)(int, const char*, int, unsigned int, struct statx*)>("statx");
    krax::test::note(path);
    return real(folder, path, flags, mask, status);
}

int stat(const char* path, struct stat* status) noexcept
{
    static const auto real = krax::test::next<int (*)(const char*, struct stat*)>("stat");
    krax::test::note(path);
    return real(path, status);
}

int stat64(const char* path, struct stat64* status) noexcept
{
    static const auto real = krax::test::next<int (*)(const char*, struct stat64*)>("stat64");
    krax::test::note(path);
    return real(path, status);
}

int lstat(const char* path, struct stat* status) noexcept
{
    static const auto real = krax::test::next<int (*)(const char*, struct stat*)>("lstat");
    krax::test::note(path);
    return real(path, status);
}

int lstat64(const char* path, struct stat64* status) noexcept
{
    static const auto real = krax::test::next<int (*)(const char*, struct stat64*)>("lstat64");
    krax::test::note(path);
    return real(path, status);
}

} // extern "C"
