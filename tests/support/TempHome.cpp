#include "TempHome.h"

#include <QDir>

namespace krax::test {

TempHome::TempHome()
    : m_dir(QDir::tempPath() + QStringLiteral("/krax-test-home-XXXXXX"))
{
    const QString root = m_dir.path();
    const QList<std::pair<QByteArray, QString>> variables = {
        {"HOME", root},
        {"XDG_CONFIG_HOME", root + QStringLiteral("/.config")},
        {"XDG_DATA_HOME", root + QStringLiteral("/.local/share")},
        {"XDG_STATE_HOME", root + QStringLiteral("/.local/state")},
        {"XDG_CACHE_HOME", root + QStringLiteral("/.cache")},
    };
    for (const auto& [name, value] : variables) {
        m_saved.append({name, qgetenv(name.constData()), qEnvironmentVariableIsSet(name.constData())});
        QDir().mkpath(value);
        qputenv(name.constData(), QFile::encodeName(value));
    }
}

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
