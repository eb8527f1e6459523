#pragma once

#include "PumpUntil.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QString>
#include <QThread>

#include <chrono>
#include <functional>

namespace krax::test {

// The stand-in tool built beside the tests (fixtures/fixture_tool.cpp).
inline QString fixtureTool()
{
    return QStringLiteral(KRAX_FIXTURE_TOOL);
}

} // namespace krax::test
