// Opening each settings window to its first paint, against the floor of a
// bare QDialog holding as many plain widgets, in the same run.
//
//   bench_windows   prints open/op of each window and of its floor, and the
//                   ratio window : floor (goal: at most 1.5); the network page
//                   opens with the demo installation's sub-applications
#include "controlkit/flatstyle.h"
#include "frames/mainthread.h"
#include "pages/frm_certconfiginner.h"
#include "pages/frm_dbconfig.h"
#include "pages/frm_netconfiginner.h"
#include "pages/frm_sysrunparaminner.h"
#include "support/installation.h"

#include "commconfig/subappinit.h"
#include "platform/files.h"
#include "platform/inifile.h"

#include "mainframe.h"
#include "qtmessages.h"

#include "benchrun.h"
#include "windowfloor.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDialog>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <type_traits>

namespace {

using namespace paramset::controlkit;
using namespace paramset::frames;
using namespace paramset::pages;

using benchsupport::paintOnce;

testsupport::TempInstallation *installation = nullptr;

// The demo installation's sub-applications and communication files, in the
// benchmark's own installation, loaded as the host loads them at start-up.
void addDemoSubApplications() {
    static bool added = false;
    if (added)
        return;
    added = true;
    namespace platform = paramset::platform;
    const std::string demo = std::string(PARAMSET_BIN_DIR) + "/../demo-installation/";
    const platform::IniFile records(demo + "Tessel.ini");
    std::string order = records.readString("SubApps", "Order", "");
    for (size_t start = 0; start < order.size();) {
        const size_t comma = std::min(order.find(',', start), order.size());
        const std::string code = platform::trimmed(order.substr(start, comma - start));
        start = comma + 1;
        const std::string section = "SubApp." + code;
        testsupport::SubAppEntry app{code,
                                     records.readString(section, "DisplayName", ""),
                                     records.readString(section, "Folder", ""),
                                     records.readString(section, "CommFile", ""),
                                     "",
                                     0,
                                     records.readString(section, "Enabled", "1") == "1"};
        installation->addSubApp(app);
        if (auto bytes = platform::readFile(demo + app.folder + app.commFile);
            bytes && !app.commFile.empty())
            installation->writeFile(app.folder + app.commFile, *bytes);
    }
    if (auto bytes = platform::readFile(demo + "MainCommunication.ncc"))
        installation->writeFile("MainCommunication.ncc", *bytes);
    paramset::commconfig::InitSubModelParameter();
}

// Prepares what a window shows before it is counted or opened.
template <typename T> void prepare() {
    if constexpr (std::is_same_v<T, Tfrm_NetConfigInner>)
        addDemoSubApplications();
}

template <typename T> int widgetCount() {
    prepare<T>();
    T *window = createFrame<T>();
    const int count = static_cast<int>(window->template findChildren<QWidget *>().size());
    delete window;
    return count;
}

template <typename T> void BM_Window(benchmark::State &state) {
    prepare<T>();
    for (auto _ : state) {
        T *window = createFrame<T>();
        paintOnce(window);
        delete window;
    }
}

void openFloor(benchmark::State &state, int count, bool styled) {
    for (auto _ : state)
        benchsupport::openBareDialog(count, 640, 480, [styled](QDialog *dialog) {
            if (styled)
                applyFlatStyle(dialog);
        });
}

template <typename T> void BM_Floor(benchmark::State &state) {
    openFloor(state, widgetCount<T>(), false);
}

// The same floor in the windows' flat look: what the look costs.
template <typename T> void BM_StyledFloor(benchmark::State &state) {
    openFloor(state, widgetCount<T>(), true);
}

BENCHMARK_TEMPLATE(BM_Window, Tfrm_DBConfig)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_Floor, Tfrm_DBConfig)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_StyledFloor, Tfrm_DBConfig)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_Window, Tfrm_SysRunParamInner)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_Floor, Tfrm_SysRunParamInner)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_StyledFloor, Tfrm_SysRunParamInner)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_Window, Tfrm_CertConfigInner)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_Floor, Tfrm_CertConfigInner)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_StyledFloor, Tfrm_CertConfigInner)->Unit(benchmark::kMicrosecond);
// Last: it adds the demo's sub-applications to the installation.
BENCHMARK_TEMPLATE(BM_Window, Tfrm_NetConfigInner)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_Floor, Tfrm_NetConfigInner)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_StyledFloor, Tfrm_NetConfigInner)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv) {
    benchsupport::renderOffScreenWithoutDisplay();
    // The windows are hosted as paramhost hosts them, off-screen platform
    // messages kept off stderr included.
    paramhost::quietPlatformMessages();
    QApplication app(argc, argv);
    if (!benchsupport::takeOptionsInterleaved(argc, argv))
        return 1;
    {
        testsupport::TempInstallation inst;
        installation = &inst;
        paramhost::MainFrame mainFrame;
        mainFrame.install();
        benchsupport::RatioReporter reporter;
        for (const char *window : {"Tfrm_DBConfig", "Tfrm_SysRunParamInner", "Tfrm_CertConfigInner",
                                   "Tfrm_NetConfigInner"}) {
            const std::string w = window;
            reporter.addRatio("BM_Window<" + w + ">", "BM_Floor<" + w + ">",
                              w + " to its first paint", "a bare QDialog with as many widgets",
                              "at most 1.5");
            reporter.addRatio("BM_Window<" + w + ">", "BM_StyledFloor<" + w + ">",
                              w + " to its first paint",
                              "the same QDialog under the flat style sheet");
        }
        benchmark::RunSpecifiedBenchmarks(&reporter);
    }
    benchmark::Shutdown();
    return 0;
}
