// Every window as a user meets it: a fresh paramhost process that loads the
// module, opens the window as its export does and writes its screenshot,
// against the floor of a fresh stock-Qt process that builds the same widgets
// (classes, places, sizes, fonts, texts, shown state), as paramhost described them
// from the window itself, and writes the same screenshot. Processor time of
// the whole process, first opening only. The screenshots are BMP: encoding
// a PNG costs most of an opening and more for a richer picture, which is
// no cost of the window.
//
//   bench_windowprocess   prints window/op and floor/op of each window in
//                         processor time and the ratio window : floor (goal:
//                         at most 1.25); with --benchmark_repetitions=N the
//                         runs of each window and of its floor take turns
#include "benchprocess.h"
#include "benchrun.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const std::vector<std::string> kWindows = {"db", "runparam", "cert", "net", "net-dialog", "centre"};

// A copy of the demo installation, so that the runs change nothing of the
// build's own.
struct Workplace {
    fs::path folder;
    std::string home;
    Workplace() {
        char name[] = "/tmp/paramset-windowprocess-XXXXXX";
        folder = ::mkdtemp(name);
        home = (folder / "home").string();
        fs::copy(fs::path(PARAMSET_BIN_DIR) / ".." / "demo-installation", home,
                 fs::copy_options::recursive);
    }
    ~Workplace() { fs::remove_all(folder); }
    std::string file(const std::string &name) const { return (folder / name).string(); }
};

Workplace &workplace() {
    static Workplace place;
    return place;
}

std::vector<std::string> showWords(const std::string &window) {
    return {std::string(PARAMSET_BIN_DIR) + "/paramhost",
            "--home",
            workplace().home,
            "show",
            window,
            "--screenshot",
            workplace().file(window + ".bmp")};
}

void runTimed(benchmark::State &state, const std::vector<std::string> &words) {
    for (auto _ : state) {
        benchsupport::ProcessCost cost;
        if (benchsupport::runProcess(words, &cost) != 0) {
            state.SkipWithError((words[0] + " failed").c_str());
            break;
        }
        state.SetIterationTime(cost.cpuSeconds);
    }
}

void BM_Window(benchmark::State &state, const std::string &window) {
    runTimed(state, showWords(window));
}

void BM_Floor(benchmark::State &state, const std::string &window) {
    const std::string tree = workplace().file(window + ".tree");
    if (!fs::exists(tree)) {
        // The window describes itself once, untimed.
        ::setenv("PARAMHOST_WIDGET_TREE", tree.c_str(), 1);
        const int described = benchsupport::runProcess(showWords(window));
        ::unsetenv("PARAMHOST_WIDGET_TREE");
        if (described != 0 || !fs::exists(tree)) {
            state.SkipWithError("paramhost could not describe the window");
            return;
        }
    }
    runTimed(state, {std::string(PARAMSET_BIN_DIR) + "/bench_floorwindow", tree,
                     workplace().file(window + "-floor.bmp")});
}

} // namespace

int main(int argc, char **argv) {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
        ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    if (!benchsupport::takeOptionsInterleaved(argc, argv))
        return 1;
    benchsupport::RatioReporter reporter;
    for (const std::string &w : kWindows) {
        benchmark::RegisterBenchmark(("BM_Window/" + w).c_str(), BM_Window, w)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("BM_Floor/" + w).c_str(), BM_Floor, w)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
        reporter.addRatio("BM_Window/" + w, "BM_Floor/" + w,
                          "paramhost show " + w + " (processor time, fresh process)",
                          "stock Qt building the same widgets", "at most 1.25");
    }
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
