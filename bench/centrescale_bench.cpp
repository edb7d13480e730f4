// The parameter centre of a large installation, as a user meets it: a fresh
// paramhost process opening the centre over 2000 applications with 120 menus
// each, against the floor of decrypting and parsing the same channel files
// alone (Nettle and libxml2, a process of their own) plus the window's own
// floor (stock Qt building the same widgets, bench_floorwindow). Processor
// time of whole processes; then the peak memory against the channel files'
// plaintext plus the demo centre's peak, and the heap the centre leaves in
// use after it has closed.
//
//   bench_centrescale   prints centre/op and floor/op and the ratio (goal:
//                       at most 1.3), then the memory figures
//   bench_centrescale --copy-installation=DIR
//                       only writes the installation into DIR (a new
//                       folder) and keeps it, for profiling paramhost on it
#include "paramcenter/configcipher.h"
#include "paramcenter/filedes.h"
#include "platform/inifile.h"
#include "support/installation.h"

#include "benchprocess.h"
#include "benchrun.h"
#include "channelapps.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace paramset::paramcenter;

namespace {

constexpr int kApplications = 2000;
constexpr int kMenus = 120;
const std::string kKey(kDefaultChannelFileKey);

// The base application's channel file, then one file per sub-application.
std::string channelFileOf(int app) {
    return app == 0 ? "ZVChannel.chn" : "apps/A" + std::to_string(app) + "/channel.chn";
}

std::string bin(const char *program) { return std::string(PARAMSET_BIN_DIR) + "/" + program; }

struct Scale {
    testsupport::TempInstallation inst;
    std::string list = inst.path("channel-files.txt");
    size_t plaintextBytes = 0;
    Scale() {
        std::vector<testsupport::SubAppEntry> apps;
        for (int i = 1; i < kApplications; ++i) {
            testsupport::SubAppEntry app;
            app.code = "A" + std::to_string(i);
            app.folder = "apps/" + app.code + "/";
            app.channelFile = "channel.chn";
            apps.push_back(app);
        }
        inst.addSubApps(apps);
        std::ofstream paths(list);
        for (int i = 0; i < kApplications; ++i) {
            const std::string plain = benchsupport::applicationDocument(i, kMenus);
            plaintextBytes += plain.size();
            std::string container;
            EncryptConfigData(plain, kKey, container);
            const std::string file = channelFileOf(i);
            inst.writeFile(file, container);
            paths << inst.path(file) << '\n';
        }
        paramset::platform::IniFile ini(inst.path("Tessel.ini"));
        ini.writeString("MainFrame", "ChannelFile", "ZVChannel.chn");
        ini.save();
    }
};

Scale &scale() {
    static Scale *made = new Scale; // removed by main
    return *made;
}

std::vector<std::string> showCentre(const std::string &home, const std::string &shot) {
    return {bin("paramhost"), "--home", home, "show", "centre", "--screenshot", shot};
}

std::string keyHex() {
    static constexpr char kDigits[] = "0123456789abcdef";
    const TSubKey key{kKey};
    std::string hex;
    for (uint8_t b : key.KeyBytes()) {
        hex.push_back(kDigits[b >> 4]);
        hex.push_back(kDigits[b & 0x0F]);
    }
    return hex;
}

long lastCentrePeak = 0;

void BM_Centre(benchmark::State &state) {
    for (auto _ : state) {
        benchsupport::ProcessCost cost;
        if (benchsupport::runProcess(showCentre(scale().inst.home(), scale().inst.path("c.bmp")),
                                     &cost) != 0) {
            state.SkipWithError("paramhost show centre failed");
            break;
        }
        lastCentrePeak = cost.peakKibibytes;
        state.SetIterationTime(cost.cpuSeconds);
    }
}

void BM_Floor(benchmark::State &state) {
    const std::string tree = scale().inst.path("centre.tree");
    if (!fs::exists(tree)) {
        // The window describes itself once, untimed.
        ::setenv("PARAMHOST_WIDGET_TREE", tree.c_str(), 1);
        benchsupport::runProcess(showCentre(scale().inst.home(), scale().inst.path("d.bmp")));
        ::unsetenv("PARAMHOST_WIDGET_TREE");
    }
    for (auto _ : state) {
        benchsupport::ProcessCost channels, window;
        if (benchsupport::runProcess({bin("bench_channelfloor"), scale().list, keyHex()},
                                     &channels) != 0 ||
            benchsupport::runProcess({bin("bench_floorwindow"), tree, scale().inst.path("f.bmp")},
                                     &window) != 0) {
            state.SkipWithError("a floor program failed");
            break;
        }
        state.SetIterationTime(channels.cpuSeconds + window.cpuSeconds);
    }
}

BENCHMARK(BM_Centre)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Floor)->UseManualTime()->Unit(benchmark::kMillisecond);

// The bytes of heap in use before the centre opened and after it closed.
bool heapAround(size_t &before, size_t &after) {
    const std::string report = scale().inst.path("heap.txt");
    fs::remove(report);
    ::setenv("PARAMHOST_HEAP_REPORT", report.c_str(), 1);
    const int rc =
        benchsupport::runProcess(showCentre(scale().inst.home(), scale().inst.path("h.bmp")));
    ::unsetenv("PARAMHOST_HEAP_REPORT");
    std::ifstream in(report);
    std::string label;
    return rc == 0 && (in >> label >> before >> label >> after);
}

long demoCentrePeak() {
    char name[] = "/tmp/paramset-centrescale-XXXXXX";
    const fs::path folder = ::mkdtemp(name);
    fs::copy(fs::path(PARAMSET_BIN_DIR) / ".." / "demo-installation", folder / "home",
             fs::copy_options::recursive);
    benchsupport::ProcessCost cost;
    const int rc = benchsupport::runProcess(
        showCentre((folder / "home").string(), (folder / "c.bmp").string()), &cost);
    fs::remove_all(folder);
    return rc == 0 ? cost.peakKibibytes : 0;
}

} // namespace

int main(int argc, char **argv) {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
        ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    const std::string copyOption = "--copy-installation=";
    if (argc == 2 && std::string(argv[1]).starts_with(copyOption)) {
        const fs::path target = std::string(argv[1]).substr(copyOption.size());
        fs::copy(scale().inst.home(), target, fs::copy_options::recursive);
        std::ofstream paths(target / "channel-files.txt");
        for (int i = 0; i < kApplications; ++i)
            paths << (target / channelFileOf(i)).string() << '\n';
        std::printf("paramhost --home %s/ show centre --screenshot FILE\n"
                    "bench_channelfloor %s/channel-files.txt %s\n",
                    target.c_str(), target.c_str(), keyHex().c_str());
        delete &scale();
        return 0;
    }
    if (!benchsupport::takeOptionsInterleaved(argc, argv))
        return 1;
    std::printf("making %d applications of %d menus...\n", kApplications, kMenus);
    std::fflush(stdout);
    scale();
    benchsupport::RatioReporter reporter;
    reporter.addRatio("BM_Centre", "BM_Floor",
                      "paramhost show centre, 2000 x 120 (processor time, fresh process)",
                      "decrypting and parsing the channel files alone plus the window's floor",
                      "at most 1.3");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double mib = 1024.0;
    const double plain = static_cast<double>(scale().plaintextBytes) / (1 << 20);
    const double demo = static_cast<double>(demoCentrePeak()) / mib;
    if (lastCentrePeak > 0 && demo > 0)
        std::printf("peak memory: %.1f MiB; the channel files' plaintext %.1f MiB plus the demo "
                    "centre's peak %.1f MiB: %.1f MiB (goal: at most that)\n",
                    static_cast<double>(lastCentrePeak) / mib, plain, demo, plain + demo);
    size_t before = 0, after = 0;
    if (heapAround(before, after))
        std::printf("heap in use: %.1f MiB before the centre opened, %.1f MiB after it closed: "
                    "%+.1f%% (goal: within 10%%)\n",
                    static_cast<double>(before) / (1 << 20), static_cast<double>(after) / (1 << 20),
                    100.0 * (static_cast<double>(after) - static_cast<double>(before)) /
                        static_cast<double>(before));
    delete &scale();
    benchmark::Shutdown();
    return 0;
}
