/*
 * Points HOME and the XDG variables at folders inside a fresh temporary directory and restores the
 * earlier values on destruction, for the whole process.
 */
#include "TempHome.h"

#include "OpenTempFolder.h"

#include <QDir>
#include <QFile>

namespace krax::test {

TempHome::TempHome()
    : m_dir(tempRootOthersMayEnter() + QStringLiteral("/krax-test-home-XXXXXX"))
{
    const QString root = m_dir.path();
    const QList<std::pair<QByteArray, QString>> variables = {
        {"HOME", root},
        {"XDG_CONFIG_HOME", root + QStringLiteral("/.config")},
        {"XDG_DATA_HOME", root + QStringLiteral("/.local/share")},
        {"XDG_STATE_HOME", root + QStringLiteral("/.local/state")},
        {"XDG_CACHE_HOME", root + QStringLiteral("/.cache")},
        {"XDG_RUNTIME_DIR", root + QStringLiteral("/.run")},
    };
    for (const auto& [name, value] : variables) {
        // Saved before the overwrite below. The flag keeps an unset variable apart from an empty
        // one, as qgetenv gives an empty array for both.
        m_saved.append({name, qgetenv(name.constData()), qEnvironmentVariableIsSet(name.constData())});
        // Makes missing parents too, so .local/share brings .local with it; the root itself
        // already exists, which counts as success.
        QDir().mkpath(value);
        // The runtime folder is private to its user, as the session makes it.
        if (name == "XDG_RUNTIME_DIR")
            QFile::setPermissions(value, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv(name.constData(), QFile::encodeName(value));
    }
}

// The body runs before m_dir is destroyed, so the variables stop naming the folder before it is
// removed.
TempHome::~TempHome()
{
    for (const SavedVariable& saved : m_saved) {
        if (saved.wasSet)
            qputenv(saved.name.constData(), saved.value);
        else
            qunsetenv(saved.name.constData());
    }
}

} // namespace krax::test
