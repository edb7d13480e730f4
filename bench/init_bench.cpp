// Loading every sub-application's communication file into the host, against
// the floor of libxml2 parsing the same files alone.
//
//   bench_init   prints init/op and parse/op, and the ratio init : parse
#include "commconfig/subappinit.h"
#include "support/installation.h"

#include "benchrun.h"

#include <benchmark/benchmark.h>
#include <libxml/parser.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kApps = 200;
constexpr int kCommunications = 5;

std::string communicationFile(int app) {
    std::ostringstream xml;
    xml << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<CONFIG>\n  <COMMUNICATIONS>\n";
    for (int c = 0; c < kCommunications; ++c) {
        xml << "    <COMMUNICATION>\n      <NAME>APP" << app << "_COMM" << c << "</NAME>\n"
            << "      <DESCRIBE>业务服务器 " << c << "</DESCRIBE>\n      <SERVERS>\n";
        for (int s = 0; s < 2; ++s)
            xml << "        <SERVER><SERVERIP>10.0." << app % 250 << "." << s
                << "</SERVERIP><PORT>" << 8000 + c << "</PORT><SERVERACTION>/svc/" << c
                << "</SERVERACTION></SERVER>\n";
        xml << "      </SERVERS>\n      <SERVERTYPE>1</SERVERTYPE><TIMEOUT>30</TIMEOUT>"
               "<COMMUNTYPE>2</COMMUNTYPE><COMPRESSTYPE>0</COMPRESSTYPE><CRYPTTYPE>0</CRYPTTYPE>"
               "<SSLENABLE>0</SSLENABLE>\n"
            << "      <EXT><ITEM name=\"readonly\" value=\"" << (c == 0 ? 1 : 0)
            << "\"/></EXT>\n    </COMMUNICATION>\n";
    }
    xml << "  </COMMUNICATIONS>\n</CONFIG>\n";
    return xml.str();
}

struct Installation {
    testsupport::TempInstallation inst;
    std::vector<std::string> files;
    Installation() {
        for (int app = 0; app < kApps; ++app) {
            std::string code = "APP" + std::to_string(app);
            std::string folder = "apps/" + code + "/";
            inst.writeFile(folder + "Comm.ncc", communicationFile(app));
            inst.addSubApp({code, "应用" + std::to_string(app), folder, "Comm.ncc", "", 0, true});
            files.push_back(inst.path(folder + "Comm.ncc"));
        }
        inst.reopen();
    }
};

Installation &installation() {
    static Installation *shared = new Installation; // lives until exit, as the host would
    return *shared;
}

void BM_InitSubModelParameter(benchmark::State &state) {
    installation();
    for (auto _ : state) {
        auto result = paramset::commconfig::InitSubModelParameter();
        benchmark::DoNotOptimize(result.ok);
    }
}

// The floor: reading and parsing the same files with libxml2 and nothing else.
void BM_Libxml2ParseOnly(benchmark::State &state) {
    const auto &files = installation().files;
    for (auto _ : state) {
        for (const std::string &file : files) {
            xmlDocPtr doc = xmlReadFile(file.c_str(), nullptr, XML_PARSE_NONET);
            benchmark::DoNotOptimize(doc);
            xmlFreeDoc(doc);
        }
    }
}

BENCHMARK(BM_InitSubModelParameter)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Libxml2ParseOnly)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    installation(); // built before any timing starts
    benchsupport::RatioReporter reporter;
    reporter.addRatio("BM_InitSubModelParameter", "BM_Libxml2ParseOnly",
                      "InitSubModelParameter over " + std::to_string(kApps) + " applications x " +
                          std::to_string(kCommunications) + " communications",
                      "the libxml2 parse floor", "at most 1.3");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
