#pragma once

#include <benchmark/benchmark.h>

namespace krax::bench {

// What a benchmark program's entry point does once its application object
// and fixtures stand: runs the benchmarks the command line asks for.
inline int runBenchmarks(int& argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace krax::bench
