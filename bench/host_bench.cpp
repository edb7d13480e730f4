// Opening an installation in the reference host as it grows: the same
// generator at 200 and at 2000 applications, each with its record section
// and one database connection section, in one run.
//
//   bench_host   prints open/op at each size and the ratio t(2000) : t(200)
//                (goal: at most 11, the work being ten times as much)
#include "platform/inifile.h"
#include "support/installation.h"

#include "benchrun.h"

#include <benchmark/benchmark.h>
#include <tessel_control.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kApps = 200;

// Removed by main before the host's own statics go.
std::map<int, std::unique_ptr<testsupport::TempInstallation>> &installations() {
    static std::map<int, std::unique_ptr<testsupport::TempInstallation>> made;
    return made;
}

testsupport::TempInstallation &installation(int apps) {
    std::unique_ptr<testsupport::TempInstallation> &inst = installations()[apps];
    if (inst)
        return *inst;
    inst = std::make_unique<testsupport::TempInstallation>();
    std::vector<testsupport::SubAppEntry> entries;
    for (int app = 1; app <= apps; ++app) {
        const std::string code = "APP" + std::to_string(app);
        entries.push_back({code, "应用" + std::to_string(app), "apps/" + code + "/", "Comm.ncc",
                           "channel.chn", 0, app % 7 != 0});
    }
    inst->addSubApps(entries);
    paramset::platform::IniFile ini(inst->path("Tessel.ini"));
    for (const auto &entry : entries) {
        const std::string section = "SubApp." + entry.code + ".DB.1";
        ini.writeString(section, "NAME", entry.code + "Con");
        ini.writeString(section, "DBTYPE", "SQLITE");
        ini.writeString(section, "DATASOURCE", "data/" + entry.code + ".db");
    }
    ini.save();
    return *inst;
}

// Argument: applications.
void BM_OpenInstallation(benchmark::State &state) {
    const std::string home = installation(static_cast<int>(state.range(0))).home();
    char message[1024];
    for (auto _ : state)
        if (TesselOpenInstallation(home.c_str(), message, sizeof message) != 0) {
            state.SkipWithError(message);
            break;
        }
}

BENCHMARK(BM_OpenInstallation)->Arg(kApps)->Arg(10 * kApps)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) {
    if (!benchsupport::takeOptions(argc, argv))
        return 1;
    benchsupport::steadyAllocator();
    benchsupport::RatioReporter reporter;
    reporter.addRatio("BM_OpenInstallation/" + std::to_string(10 * kApps),
                      "BM_OpenInstallation/" + std::to_string(kApps),
                      "opening an installation of 2000 applications",
                      "one of 200 (the same generator)", "at most 11");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    installations().clear();
    benchmark::Shutdown();
    return 0;
}
