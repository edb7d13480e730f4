// Loading every sub-application's communication file into the host, against
// the floor of libxml2 parsing the same files alone, at 200 and at 2000
// applications: the cost beyond parsing must not grow with the installation.
// And one file of 2000 and of 20000 communications: the host's records take
// them in linear time, so ten times the entries cost about ten times as much.
//
//   bench_init   prints init/op and parse/op, and the ratio init : parse at
//                each size; the one file's growth from 2000 to 20000
#include "commconfig/subappinit.h"
#include "support/installation.h"

#include "benchrun.h"

#include <benchmark/benchmark.h>
#include <libxml/parser.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kApps = 200;
constexpr int kCommunications = 5;

constexpr int kOneFileEntries = 2000;

std::string communicationFile(int app) {
    std::ostringstream xml;
    xml << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<CONFIG>\n  <COMMUNICATIONS>\n";
    for (int c = 0; c < kCommunications; ++c) {
        xml << "    <COMMUNICATION>\n      <NAME>APP" << app << "_COMM" << c << "</NAME>\n"
            << "      <DESCRIBE>业务服务器 " << c << "</DESCRIBE>\n      <SERVERS>\n";
        for (int s = 0; s < 2; ++s)
            xml << "        <SERVER><SERVERIP>10.0." << app % 250 << "." << s << "</SERVERIP><PORT>"
                << 8000 + c << "</PORT><SERVERACTION>/svc/" << c << "</SERVERACTION></SERVER>\n";
        xml << "      </SERVERS>\n      <SERVERTYPE>1</SERVERTYPE><TIMEOUT>30</TIMEOUT>"
               "<COMMUNTYPE>2</COMMUNTYPE><COMPRESSTYPE>0</COMPRESSTYPE><CRYPTTYPE>0</CRYPTTYPE>"
               "<SSLENABLE>0</SSLENABLE>\n"
            << "      <EXT><ITEM name=\"readonly\" value=\"" << (c == 0 ? 1 : 0)
            << "\"/></EXT>\n    </COMMUNICATION>\n";
    }
    xml << "  </COMMUNICATIONS>\n</CONFIG>\n";
    return xml.str();
}

// Many communications of one server each, about 180 bytes apiece, as the
// files of installations that list every tax office.
std::string oneLargeFile(int communications) {
    std::ostringstream xml;
    xml << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<CONFIG><COMMUNICATIONS>\n";
    for (int c = 0; c < communications; ++c)
        xml << "<COMMUNICATION><NAME>OFFICE" << c << "</NAME><DESCRIBE>办税服务厅 " << c
            << "</DESCRIBE><SERVERS><SERVER><SERVERIP>10." << c / 65536 << "." << c / 256 % 256
            << "." << c % 256
            << "</SERVERIP><PORT>8001</PORT><SERVERACTION>/svc</SERVERACTION>"
               "</SERVER></SERVERS></COMMUNICATION>\n";
    xml << "</COMMUNICATIONS></CONFIG>\n";
    return xml.str();
}

struct Installation {
    testsupport::TempInstallation inst;
    std::vector<std::string> files;
    // One application whose file holds `communications` entries.
    Installation(int communications, bool) {
        inst.writeFile("apps/ONE/Comm.ncc", oneLargeFile(communications));
        inst.addSubApp({"ONE", "应用", "apps/ONE/", "Comm.ncc", "", 0, true});
        files.push_back(inst.path("apps/ONE/Comm.ncc"));
    }
    explicit Installation(int apps) {
        std::vector<testsupport::SubAppEntry> entries;
        for (int app = 0; app < apps; ++app) {
            std::string code = "APP" + std::to_string(app);
            std::string folder = "apps/" + code + "/";
            inst.writeFile(folder + "Comm.ncc", communicationFile(app));
            entries.push_back(
                {code, "应用" + std::to_string(app), folder, "Comm.ncc", "", 0, true});
            files.push_back(inst.path(folder + "Comm.ncc"));
        }
        inst.addSubApps(entries);
    }
};

// Made once for each size, opened again for whoever asks; removed by main
// before the host's own statics go.
std::map<int, std::unique_ptr<Installation>> &installations() {
    static std::map<int, std::unique_ptr<Installation>> made;
    return made;
}

// Keyed by applications; the one-file installations by the negated count of
// their entries.
Installation &installation(int apps) {
    std::unique_ptr<Installation> &shared = installations()[apps];
    if (shared)
        shared->inst.reopen();
    else if (apps < 0)
        shared = std::make_unique<Installation>(-apps, true);
    else
        shared = std::make_unique<Installation>(apps);
    return *shared;
}

// Argument: applications. From the second run on, each load also replaces
// (and frees) what the one before stored.
void BM_InitSubModelParameter(benchmark::State &state) {
    installation(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        auto result = paramset::commconfig::InitSubModelParameter();
        benchmark::DoNotOptimize(result.ok);
    }
}

void parseOnly(benchmark::State &state, const std::vector<std::string> &files) {
    for (auto _ : state) {
        for (const std::string &file : files) {
            xmlDocPtr doc = xmlReadFile(file.c_str(), nullptr, XML_PARSE_NONET);
            benchmark::DoNotOptimize(doc);
            xmlFreeDoc(doc);
        }
    }
}

// The floor: reading and parsing the same files with libxml2 and nothing else.
void BM_Libxml2ParseOnly(benchmark::State &state) {
    parseOnly(state, installation(static_cast<int>(state.range(0))).files);
}

void BM_Libxml2ParseOneFile(benchmark::State &state) {
    parseOnly(state, installation(-static_cast<int>(state.range(0))).files);
}

// Argument: communications in the one file.
// As `paramhost init` loads it: into fresh records, which are freed again
// outside the timing.
void BM_InitOneFile(benchmark::State &state) {
    Installation &shared = installation(-static_cast<int>(state.range(0)));
    for (auto _ : state) {
        auto result = paramset::commconfig::InitSubModelParameter();
        benchmark::DoNotOptimize(result.ok);
        state.PauseTiming();
        shared.inst.reopen();
        state.ResumeTiming();
    }
}

BENCHMARK(BM_InitSubModelParameter)->Arg(kApps)->Arg(10 * kApps)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Libxml2ParseOnly)->Arg(kApps)->Arg(10 * kApps)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InitOneFile)
    ->Arg(kOneFileEntries)
    ->Arg(10 * kOneFileEntries)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Libxml2ParseOneFile)
    ->Arg(kOneFileEntries)
    ->Arg(10 * kOneFileEntries)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) {
    if (!benchsupport::takeOptions(argc, argv))
        return 1;
    benchsupport::steadyAllocator();
    benchsupport::RatioReporter reporter;
    for (int apps : {kApps, 10 * kApps}) {
        const std::string arg = "/" + std::to_string(apps);
        reporter.addRatio("BM_InitSubModelParameter" + arg, "BM_Libxml2ParseOnly" + arg,
                          "InitSubModelParameter over " + std::to_string(apps) +
                              " applications x " + std::to_string(kCommunications) +
                              " communications",
                          "the libxml2 parse floor", "at most 1.3");
    }
    const std::string small = std::to_string(kOneFileEntries);
    const std::string large = std::to_string(10 * kOneFileEntries);
    reporter.addRatio("BM_InitOneFile/" + large, "BM_InitOneFile/" + small,
                      "InitSubModelParameter over one file of " + large + " communications",
                      "the same over " + small, "at most 11");
    // What parsing alone does over the same growth: memory ten times larger
    // costs a little more than ten times, whoever walks it.
    reporter.addRatio("BM_Libxml2ParseOneFile/" + large, "BM_Libxml2ParseOneFile/" + small,
                      "the libxml2 parse floor over one file of " + large + " communications",
                      "the same over " + small);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    installations().clear();
    benchmark::Shutdown();
    return 0;
}
