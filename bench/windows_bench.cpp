// Opening each settings window to its first paint, against the floor of a
// bare QDialog holding as many plain widgets, in the same run.
//
//   bench_windows   prints open/op of each window and of its floor, and the
//                   ratio window : floor (goal: at most 1.5)
#include "dialogs/frm_certconfiginner.h"
#include "dialogs/frm_dbconfig.h"
#include "dialogs/frm_sysrunparaminner.h"
#include "dialogs/mainthread.h"
#include "dialogs/flatstyle.h"
#include "support/installation.h"

#include "mainframe.h"

#include "benchrun.h"
#include "windowfloor.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDialog>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

namespace {

using namespace paramset::dialogs;

using benchsupport::paintOnce;

template <typename T> int widgetCount() {
    T *window = createFrame<T>();
    const int count = static_cast<int>(window->template findChildren<QWidget *>().size());
    delete window;
    return count;
}

template <typename T> void BM_Window(benchmark::State &state) {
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

} // namespace

int main(int argc, char **argv) {
    benchsupport::renderOffScreenWithoutDisplay();
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    {
        testsupport::TempInstallation inst;
        paramhost::MainFrame mainFrame;
        mainFrame.install();
        benchsupport::RatioReporter reporter;
        for (const char *window : {"Tfrm_DBConfig", "Tfrm_SysRunParamInner", "Tfrm_CertConfigInner"}) {
            const std::string w = window;
            reporter.addRatio("BM_Window<" + w + ">", "BM_Floor<" + w + ">",
                              w + " to its first paint", "a bare QDialog with as many widgets",
                              "at most 1.5");
            reporter.addRatio("BM_Window<" + w + ">", "BM_StyledFloor<" + w + ">",
                              w + " to its first paint", "the same QDialog under the flat style sheet");
        }
        benchmark::RunSpecifiedBenchmarks(&reporter);
    }
    benchmark::Shutdown();
    return 0;
}
