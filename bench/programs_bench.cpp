// The module's command line as an administrator runs it, a whole process
// each time, against the floor of curl doing the same request: paramset
// test-server and curl -sI to the same loopback origin, side by side.
//
//   bench_programs   prints paramset/op and curl/op and the ratio
//                    paramset : curl (goal: at most 1.0); with
//                    --benchmark_repetitions=N the two programs' runs take
//                    turns in a random order
#include "support/installation.h"
#include "support/peers.h"

#include "benchprocess.h"
#include "benchrun.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

testsupport::HttpOrigin &origin() {
    static testsupport::HttpOrigin *shared = new testsupport::HttpOrigin; // until exit
    return *shared;
}

testsupport::TempInstallation &installation() {
    static testsupport::TempInstallation *shared = new testsupport::TempInstallation;
    return *shared;
}

void runEach(benchmark::State &state, const std::vector<std::string> &words) {
    for (auto _ : state)
        if (benchsupport::runProcess(words) != 0) {
            state.SkipWithError((words[0] + " failed").c_str());
            break;
        }
}

void BM_ParamsetTestServer(benchmark::State &state) {
    runEach(state, {std::string(PARAMSET_BIN_DIR) + "/paramset", "--home", installation().home(),
                    "test-server", "127.0.0.1", std::to_string(origin().port())});
}

void BM_CurlHead(benchmark::State &state) {
    runEach(state, {"curl", "-sI", "http://127.0.0.1:" + std::to_string(origin().port()) + "/"});
}

// Whole processes use next to no time of this one: their runs are counted in
// real time, or the library would run them for minutes.
BENCHMARK(BM_CurlHead)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParamsetTestServer)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) {
    if (!benchsupport::takeOptionsInterleaved(argc, argv))
        return 1;
    if (!origin().ok()) {
        std::fprintf(stderr, "bench_programs: the origin did not start: %s\n",
                     origin().error().c_str());
        return 1;
    }
    installation(); // made before any timing starts
    benchsupport::RatioReporter reporter;
    reporter.addRatio("BM_ParamsetTestServer", "BM_CurlHead",
                      "paramset test-server on loopback, a whole process",
                      "curl -sI to the same origin", "at most 1.0");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
