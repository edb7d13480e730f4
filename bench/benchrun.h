// benchrun.h: which reported run stands for a benchmark when a program
// prints its ratio to a floor.
#pragma once

#include <benchmark/benchmark.h>

namespace benchsupport {

// Without --benchmark_repetitions the one run; with it, the median (the mean
// and the spread are other rows of the same benchmark). Failed runs never.
inline bool standsForTheBenchmark(const benchmark::BenchmarkReporter::Run &run) {
    if (run.error_occurred)
        return false;
    if (run.run_type == benchmark::BenchmarkReporter::Run::RT_Aggregate)
        return run.aggregate_name == "median";
    return run.repetitions <= 1;
}

} // namespace benchsupport
