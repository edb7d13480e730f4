// benchrun.h: how every benchmark program reports: the usual table, then each
// figure as a ratio to the floor it is measured against, from the same run.
//
//   benchsupport::RatioReporter reporter;
//   reporter.addRatio("BM_Thing", "BM_Floor", "the thing", "the floor", "at most 1.2");
//   benchmark::RunSpecifiedBenchmarks(&reporter);
//
// prints "the thing: 1.07 x the floor (goal: at most 1.2)" after the table.
#pragma once

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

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

// Takes the library's own options out of the command line; false, after
// naming it, when an option is left that nobody knows (a misspelt filter
// would otherwise run every benchmark).
inline bool takeOptions(int &argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    return !benchmark::ReportUnrecognizedArguments(argc, argv);
}

// takeOptions for benchmarks that feel every swing of the machine's load
// (whole processes, windows to their first paint): the repetitions of the
// figure and of its floor take turns in a random order (run after run of
// one, then of the other, put a swing on one side only). A later
// --benchmark_enable_random_interleaving on the command line still decides. The caller's argc and
// argv stay as they are (a QApplication keeps a reference to them).
inline bool takeOptionsInterleaved(int argc, char **argv) {
    static char interleave[] = "--benchmark_enable_random_interleaving=true";
    static std::vector<char *> args;
    args.assign(argv, argv + argc);
    args.insert(args.begin() + (argc > 0 ? 1 : 0), interleave);
    args.push_back(nullptr);
    int count = static_cast<int>(args.size()) - 1;
    return takeOptions(count, args.data());
}

// glibc moves its mmap and trim thresholds after the largest blocks a
// process has freed, so which sizes ran before decides how often each run
// faults its memory in afresh: the same 2000-application open measured 4.5
// or 7.2 ms by that alone. Benchmarks that compare sizes in one process fix
// both thresholds first, so that they measure the code and not that history.
inline void steadyAllocator() {
    mallopt(M_MMAP_THRESHOLD, 32 << 20); // the most it takes
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
}

class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Benchmarks are named as registered, template arguments included
    // ("BM_Window<Tfrm_DBConfig>"), then their arguments ("BM_Load/200/12").
    // The goal may be empty.
    void addRatio(std::string figure, std::string floor, std::string what, std::string floorWhat,
                  std::string goal = {}) {
        ratios_.push_back({std::move(figure), std::move(floor), std::move(what),
                           std::move(floorWhat), std::move(goal)});
    }

    // The real time per iteration of a benchmark's standing run, in seconds;
    // 0 when it did not run.
    double time(const std::string &name) const {
        auto it = times_.find(name);
        return it == times_.end() ? 0 : it->second;
    }
    // A counter of that run; 0 when missing.
    double counter(const std::string &name, const std::string &counterName) const {
        auto it = counters_.find(name);
        if (it == counters_.end())
            return 0;
        auto c = it->second.find(counterName);
        return c == it->second.end() ? 0 : c->second.value;
    }

    void ReportRuns(const std::vector<Run> &runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            if (!standsForTheBenchmark(run))
                continue;
            std::string name = run.run_name.function_name;
            if (!run.run_name.args.empty())
                name += "/" + run.run_name.args;
            // One unit for every figure, so ratios of differing units hold.
            times_[name] =
                run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
            counters_[name] = run.counters;
        }
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        for (const Ratio &r : ratios_) {
            const double figure = time(r.figure), floor = time(r.floor);
            if (figure <= 0 || floor <= 0)
                continue;
            std::printf("%s: %.2f x %s", r.what.c_str(), figure / floor, r.floorWhat.c_str());
            if (!r.goal.empty())
                std::printf(" (goal: %s)", r.goal.c_str());
            std::printf("\n");
        }
        std::fflush(stdout);
    }

private:
    struct Ratio {
        std::string figure, floor, what, floorWhat, goal;
    };
    std::vector<Ratio> ratios_;
    std::map<std::string, double> times_; // seconds per iteration
    std::map<std::string, benchmark::UserCounters> counters_;
};

} // namespace benchsupport
