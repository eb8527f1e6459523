#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <fcntl.h>
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>

namespace krax::test {

inline constexpr uid_t kNobody = 65534;
inline constexpr gid_t kNoGroup = 65534;

// Permission checks do not bite for root, as in CI. While this object lives
// the calling thread reaches files as the unprivileged user "nobody", so a
// read-only folder is read-only again; for other users it changes nothing.
class WithoutRootPowers
{
public:
    WithoutRootPowers()
    {
        if (::geteuid() != 0)
            return;
        ::setfsgid(kNoGroup);
        ::setfsuid(kNobody);
        m_switched = true;
    }
    ~WithoutRootPowers()
    {
        if (!m_switched)
            return;
        ::setfsuid(0);
        ::setfsgid(0);
    }
    WithoutRootPowers(const WithoutRootPowers&) = delete;
    WithoutRootPowers& operator=(const WithoutRootPowers&) = delete;

    // Whether a file can be created in the folder right now.
    static bool canCreateIn(const QString& folder)
    {
        const QByteArray probe = QFile::encodeName(folder + QStringLiteral("/probe"));
        const int descriptor = ::open(probe.constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        if (descriptor < 0)
            return false;
        ::close(descriptor);
        ::unlink(probe.constData());
        return true;
    }

    // Whether the folder, and every folder on its path, can be passed through right now.
    static bool canEnter(const QString& folder)
    {
        struct stat status = {};
        return ::stat(QFile::encodeName(folder + QStringLiteral("/.")).constData(), &status) == 0;
    }

private:
    bool m_switched = false;
};

// Whether a file may be read is also asked of the kernel for the user who
// started the program (access(2) answers for the real user), and root may
// read every file. While this object lives, the real user of the process is
// "nobody" and the calling thread reaches files as nobody too, so a file of
// mode 000 cannot be read in either way. For other users it changes nothing.
class AsAnOrdinaryUser
{
public:
    AsAnOrdinaryUser()
    {
        if (::geteuid() != 0 || ::setresuid(kNobody, static_cast<uid_t>(-1), static_cast<uid_t>(-1)) != 0)
            return;
        m_switched = true;
        // After the change of user: it sets the file-system user back to the effective one.
        m_files.emplace();
    }
    ~AsAnOrdinaryUser()
    {
        m_files.reset();
        if (m_switched)
            ::setresuid(0, static_cast<uid_t>(-1), static_cast<uid_t>(-1));
    }
    AsAnOrdinaryUser(const AsAnOrdinaryUser&) = delete;
    AsAnOrdinaryUser& operator=(const AsAnOrdinaryUser&) = delete;

private:
    std::optional<WithoutRootPowers> m_files;
    bool m_switched = false;
};

} // namespace krax::test
