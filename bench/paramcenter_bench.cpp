// The parameter centre on an installation with 20 channels of 10 menus each
// (200 functions, every one a page of the demo page library): opening to its
// first paint, and a channel switch (the left menu rebuilt, the old page
// closed, the new one run and painted), each against the floor of a bare
// QDialog holding as many plain widgets as the open centre, in the same run.
//
//   bench_paramcenter   prints each figure and its floor, and the ratios
//                       (goal: at most 1.5)
#include "frames/mainthread.h"
#include "paramcenter/channelloader.h"
#include "paramcenter/configcipher.h"
#include "paramcenter/frm_paramcenter.h"
#include "paramcenter/menubar/menubar.h"
#include "support/installation.h"

#include "mainframe.h"
#include "qtmessages.h"

#include "benchrun.h"
#include "windowfloor.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>

namespace {

namespace pc = paramset::paramcenter;

constexpr int kChannels = 20;
constexpr int kMenusPerChannel = 10;

paramhost::MainFrame *mainFrame = nullptr;

using benchsupport::paintOnce;

// Numbers through a stream: GCC 12 at -O3 warns falsely on a literal
// joined to std::to_string.
std::string numbered(const char *prefix, int number, const char *suffix = "") {
    std::ostringstream text;
    text << prefix << number << suffix;
    return text.str();
}

std::string code(int channel, int menu) {
    return numbered("5", 1000 + channel, "-") + std::to_string(10 + menu);
}

void writeInstallation(testsupport::TempInstallation &inst) {
    std::string chanels, menues, catalogue;
    for (int c = 0; c < kChannels; ++c) {
        const std::string id = numbered("90-", 1000 + c);
        chanels += "<CHANEL><ID>" + id + "</ID>" + numbered("<DISPLAYNAME>频道", c) +
                   "</DISPLAYNAME></CHANEL>";
        for (int m = 0; m < kMenusPerChannel; ++m) {
            const std::string f = code(c, m);
            menues += "<MENUE><CHANELID>" + id + "</CHANELID><CODE>" + f +
                      "</CODE><PARENTCODE></PARENTCODE>" +
                      numbered("<DISPLAYNAME>菜单", m, "</DISPLAYNAME></MENUE>");
            catalogue += "[Func." + f + "]\r\nPageCaption=" + f +
                         "\r\nSubApp=ZV\r\nLibrary=libZVDemoPages.so\r\nEntry=ShowDemoPage\r\n";
        }
    }
    const std::string plain = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ROOT><CHANELS>" +
                              chanels + "</CHANELS><MENUES>" + menues + "</MENUES></ROOT>";
    std::string container;
    pc::EncryptConfigData(plain, pc::kDefaultChannelFileKey, container);
    inst.writeFile("ZVChannel.chn", container);
    inst.writeFile("Functions.ini", catalogue);
    inst.setIniValue("Tessel.ini", "MainFrame", "ChannelFile", "ZVChannel.chn");
    inst.reopen();
}

pc::Tfrm_ParamCenter *openCentre() {
    return paramset::frames::createFrame<pc::Tfrm_ParamCenter>(mainFrame, std::string());
}

int centreWidgetCount() {
    std::unique_ptr<pc::Tfrm_ParamCenter> centre(openCentre());
    paintOnce(centre.get());
    return static_cast<int>(centre->findChildren<QWidget *>().size());
}

void BM_CentreOpen(benchmark::State &state) {
    for (auto _ : state) {
        std::unique_ptr<pc::Tfrm_ParamCenter> centre(openCentre());
        paintOnce(centre.get());
    }
}

void BM_ChannelSwitch(benchmark::State &state) {
    std::unique_ptr<pc::Tfrm_ParamCenter> centre(openCentre());
    paintOnce(centre.get());
    auto &channels = centre->TopMenuList->Menus();
    int next = 1;
    for (auto _ : state) {
        channels.Items(next)->SetSelected(true);
        paintOnce(centre.get());
        next = next == 1 ? 2 : 1;
    }
}

void BM_Floor(benchmark::State &state) {
    static const int count = centreWidgetCount();
    for (auto _ : state)
        benchsupport::openBareDialog(count, 820, 560);
}

BENCHMARK(BM_CentreOpen)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ChannelSwitch)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Floor)->Unit(benchmark::kMicrosecond);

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
        writeInstallation(inst);
        paramhost::MainFrame frame;
        frame.install();
        mainFrame = &frame;
        benchsupport::RatioReporter reporter;
        reporter.addRatio("BM_CentreOpen", "BM_Floor",
                          "the centre (20 channels, 200 menus) to its first paint",
                          "a bare QDialog with as many widgets", "at most 1.5");
        reporter.addRatio("BM_ChannelSwitch", "BM_Floor", "a channel switch with its repaint",
                          "a bare QDialog with as many widgets", "at most 1.5");
        benchmark::RunSpecifiedBenchmarks(&reporter);
        mainFrame = nullptr;
        pc::FreeConfigChannelList();
    }
    benchmark::Shutdown();
    return 0;
}
