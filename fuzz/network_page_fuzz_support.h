#pragma once

// What the fuzz targets of the page rebuilder share: how a fault is told,
// and the seeds they start from beside their corpus.

#include "HostilePages.h"

#include <QDir>
#include <QFile>
#include <QString>

#include <cstdio>
#include <cstdlib>

namespace krax::fuzz {

// Prints the fault, for the run's log, and stops the run there, so that the
// input lands with the crashes.
[[noreturn]] inline void fault(const char* target, const char* what, const QString& detail)
{
    std::fprintf(stderr, "%s: %s: %s\n", target, what, qPrintable(detail.left(2000)));
    std::fflush(stderr);
    std::abort();
}

// With KRAX_FUZZ_WRITE_SEEDS naming a folder: the start of each page of the
// tests' hostile shapes, as long as the runs take them, written there.
inline void writeHostileSeeds()
{
    const QString seeds = qEnvironmentVariable("KRAX_FUZZ_WRITE_SEEDS");
    if (seeds.isEmpty())
        return;
    QDir().mkpath(seeds);
    int index = 0;
    for (const krax::test::HostilePage& hostile : krax::test::hostilePages()) {
        QFile seed(QDir(seeds).filePath(QStringLiteral("hostile-%1").arg(++index)));
        if (seed.open(QIODevice::WriteOnly))
            seed.write(hostile.page.left(16384));
    }
}

} // namespace krax::fuzz
