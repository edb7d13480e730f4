// The synchronous server test of the windows against the floor of a bare
// libcurl HEAD with the same options, both on loopback against our origin,
// and how soon the waiting caller wakes once the worker has its result.
//
//   bench_connectivity 2>/dev/null   (every test thread writes two debugger
//                                     lines to stderr)
//   bench_connectivity --benchmark_repetitions=10 2>/dev/null
//                                    (on a busy machine: medians)
//
// prints TestServerConnection/op and bare HEAD/op, their ratio (goal: at most
// 1.2), the same ratio from the two taken in turns in one loop (on a machine
// whose other work comes and goes, both then meet the same load), and the
// mean delay from the worker's result to the caller waking (goal: under 5 ms).
#include "connectivity/httptest.h"
#include "connectivity/serverconnection.h"
#include "support/peers.h"

#include "benchrun.h"

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kTimeoutMs = 10000;

testsupport::HttpOrigin &origin() {
    static testsupport::HttpOrigin *shared = new testsupport::HttpOrigin; // until exit
    return *shared;
}

paramset::connectivity::TServerInfo originServer() {
    paramset::connectivity::TServerInfo info;
    info.Address = "127.0.0.1";
    info.Port = std::to_string(origin().port());
    return info;
}

size_t discard(char *, size_t size, size_t count, void *) { return size * count; }

// The floor: one HEAD on the calling thread, a fresh handle each time, with
// the options the test sets for a direct request.
bool bareHead(const std::string &url) {
    CURL *easy = curl_easy_init();
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &discard);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(kTimeoutMs));
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, static_cast<long>(kTimeoutMs / 1000));
    curl_easy_setopt(easy, CURLOPT_NOPROXY, "");
    curl_easy_setopt(easy, CURLOPT_PROXY, "");
    long status = 0;
    const bool ok = curl_easy_perform(easy) == CURLE_OK &&
                    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status) == CURLE_OK &&
                    status == 200;
    curl_easy_cleanup(easy);
    return ok;
}

void BM_BareCurlHead(benchmark::State &state) {
    const std::string url = "http://127.0.0.1:" + std::to_string(origin().port());
    for (auto _ : state) {
        if (!bareHead(url)) {
            state.SkipWithError("the bare HEAD failed");
            break;
        }
    }
}

// The same request through TestHttpServer on the calling thread: what the
// worker thread does, without the thread.
void BM_TestHttpServer(benchmark::State &state) {
    const auto info = originServer();
    for (auto _ : state) {
        std::string message;
        if (!paramset::connectivity::TestHttpServer(info, message, kTimeoutMs)) {
            state.SkipWithError(("TestHttpServer failed: " + message).c_str());
            break;
        }
    }
}

void BM_TestServerConnection(benchmark::State &state) {
    const auto info = originServer();
    double wakeMicroseconds = 0;
    for (auto _ : state) {
        const auto test = paramset::connectivity::RunConnectionTest(info, kTimeoutMs);
        if (!test.Success) {
            state.SkipWithError(("TestServerConnection failed: " + test.TestMessage).c_str());
            break;
        }
        wakeMicroseconds += static_cast<double>(test.WakeDelay.count());
    }
    state.counters["wake_us"] =
        benchmark::Counter(wakeMicroseconds, benchmark::Counter::kAvgIterations);
}

// One of each per iteration; the ratio of their summed times.
void BM_TakenInTurns(benchmark::State &state) {
    using Clock = std::chrono::steady_clock;
    const auto info = originServer();
    const std::string url = "http://127.0.0.1:" + std::to_string(origin().port());
    Clock::duration bare{}, test{};
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        const bool bareOk = bareHead(url);
        const Clock::time_point between = Clock::now();
        const bool testOk = paramset::connectivity::RunConnectionTest(info, kTimeoutMs).Success;
        test += Clock::now() - between;
        bare += between - start;
        if (!bareOk || !testOk) {
            state.SkipWithError(bareOk ? "TestServerConnection failed" : "the bare HEAD failed");
            break;
        }
    }
    state.counters["ratio"] =
        bare.count() > 0 ? static_cast<double>(test.count()) / static_cast<double>(bare.count())
                         : 0;
}

BENCHMARK(BM_BareCurlHead)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TestHttpServer)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TestServerConnection)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TakenInTurns)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv) {
    if (!benchsupport::takeOptions(argc, argv))
        return 1;
    if (!origin().ok()) {
        std::fprintf(stderr, "bench_connectivity: the origin did not start: %s\n",
                     origin().error().c_str());
        return 1;
    }
    curl_global_init(CURL_GLOBAL_DEFAULT);
    benchsupport::RatioReporter reporter;
    reporter.addRatio("BM_TestServerConnection", "BM_BareCurlHead",
                      "TestServerConnection on loopback", "a bare libcurl HEAD", "at most 1.2");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    if (reporter.time("BM_TakenInTurns") > 0)
        std::printf("taken in turns: %.2f x a bare libcurl HEAD (goal: at most 1.2)\n",
                    reporter.counter("BM_TakenInTurns", "ratio"));
    if (reporter.time("BM_TestServerConnection") > 0)
        std::printf("worker result to caller awake: %.1f us (goal: under 5000 us)\n",
                    reporter.counter("BM_TestServerConnection", "wake_us"));
    benchmark::Shutdown();
    return 0;
}
