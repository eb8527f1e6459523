#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <optional>

namespace krax::test {

// Sets an environment variable (or removes it, for none) for as long as it
// lives, then puts back what was there before.
class ScopedVariable
{
public:
    ScopedVariable(const char* name, std::optional<QByteArray> value)
        : m_name(name)
    {
        if (qEnvironmentVariableIsSet(name))
            m_previous = qgetenv(name);
        if (value)
            qputenv(name, *value);
        else
            qunsetenv(name);
    }
    ~ScopedVariable()
    {
        if (m_previous)
            qputenv(m_name, *m_previous);
        else
            qunsetenv(m_name);
    }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    const char* m_name;
    std::optional<QByteArray> m_previous;
};

} // namespace krax::test
