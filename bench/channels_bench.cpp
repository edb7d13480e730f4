// How much the channel files cost beyond the work nobody can avoid:
// - DecryptConfigData over a 16 MiB container against Nettle's DES-ECB and
//   MD5 over the same bytes (goal: at most 1.1 times);
// - LoadAllChannelFiles over 200 applications' files against parsing their
//   plaintexts alone.
#include "paramcenter/channelloader.h"
#include "paramcenter/configcipher.h"
#include "platform/inifile.h"
#include "support/installation.h"

#include "benchrun.h"

#include <benchmark/benchmark.h>
#include <libxml/parser.h>
#include <nettle/des.h>
#include <nettle/md5.h>

#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

using namespace paramset::paramcenter;

namespace {

const std::string kKey(kDefaultChannelFileKey);
constexpr size_t kContainerBody = 16u << 20;
constexpr int kApplications = 200;

const std::string &bigContainer() {
    static const std::string container = [] {
        std::mt19937 random(1);
        std::string plain(kContainerBody + 5, '\0'); // whole blocks and a tail
        for (char &c : plain)
            c = static_cast<char>(random());
        std::string out;
        EncryptConfigData(plain, kKey, out);
        return out;
    }();
    return container;
}

void BM_DecryptConfigData(benchmark::State &state) {
    const std::string &container = bigContainer();
    for (auto _ : state) {
        std::string plain;
        benchmark::DoNotOptimize(DecryptConfigData(container, kKey, plain));
        benchmark::DoNotOptimize(plain.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * container.size()));
}

// The floor: the digest of the body and DES over its whole blocks, nothing else.
void BM_FloorDesEcbMd5(benchmark::State &state) {
    const std::string &container = bigContainer();
    const auto *body = reinterpret_cast<const uint8_t *>(container.data()) + 32;
    const size_t length = container.size() - 32;
    std::vector<uint8_t> out(length);
    des_ctx des;
    des_set_key(&des, reinterpret_cast<const uint8_t *>("MxqvTR38"));
    for (auto _ : state) {
        md5_ctx md5;
        md5_init(&md5);
        md5_update(&md5, length, body);
        uint8_t digest[MD5_DIGEST_SIZE];
        md5_digest(&md5, sizeof digest, digest);
        des_decrypt(&des, length / 8 * 8, out.data(), body);
        benchmark::DoNotOptimize(digest);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * container.size()));
}

// One application's document: a channel of its own, one shared with every
// other application, and twelve menus, four of them with sub-menus.
std::string applicationDocument(int app) {
    const std::string a = std::to_string(app);
    std::string doc = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<CONFIG>\n<CHANELS>\n";
    for (const std::string &id : {"own-" + a, std::string("shared")})
        doc += "<CHANEL><ID>" + id + "</ID><ICONFOCUS>img\\" + id +
               "_f.png</ICONFOCUS><ICONNORMAL>img\\" + id + ".png</ICONNORMAL><DISPLAYNAME>频道" +
               id + "</DISPLAYNAME></CHANEL>\n";
    doc += "</CHANELS>\n<MENUES>\n";
    for (int m = 0; m < 12; ++m) {
        const std::string code = a + "-" + std::to_string(m);
        const std::string parent = m % 3 == 0 ? a + "-parent-" + std::to_string(m % 4) : "";
        doc += "<MENUE><CHANELID>" + std::string(m % 2 ? "shared" : "own-" + a) +
               "</CHANELID><CODE>" + code + "^p</CODE><PARENTCODE>" + parent +
               "</PARENTCODE><ICONFOCUS>img\\m" + code + "_f.png</ICONFOCUS><ICONNORMAL>img\\m" +
               code + ".png</ICONNORMAL><DISPLAYNAME>菜单" + code + "</DISPLAYNAME></MENUE>\n";
    }
    return doc + "</MENUES>\n</CONFIG>\n";
}

struct Applications {
    std::unique_ptr<testsupport::TempInstallation> inst;
    std::vector<std::string> plaintexts;
};

Applications &applications() {
    static Applications apps = [] {
        Applications a;
        a.inst = std::make_unique<testsupport::TempInstallation>();
        for (int i = 1; i < kApplications; ++i) {
            testsupport::SubAppEntry app;
            app.code = std::string("A").append(std::to_string(i));
            app.folder = "apps/" + app.code + "/";
            app.channelFile = "channel.chn";
            a.inst->addSubApp(app);
        }
        for (int i = 0; i < kApplications; ++i) {
            a.plaintexts.push_back(applicationDocument(i));
            std::string container;
            EncryptConfigData(a.plaintexts.back(), kKey, container);
            a.inst->writeFile(i == 0 ? "ZVChannel.chn"
                                     : "apps/A" + std::to_string(i) + "/channel.chn",
                              container);
        }
        // The main frame's record names its channel file in Tessel.ini.
        paramset::platform::IniFile ini(a.inst->path("Tessel.ini"));
        ini.writeString("MainFrame", "ChannelFile", "ZVChannel.chn");
        ini.save();
        a.inst->reopen();
        return a;
    }();
    return apps;
}

void BM_LoadAllChannelFiles(benchmark::State &state) {
    applications();
    for (auto _ : state) {
        TConfigChannelList list;
        LoadAllChannelFiles(list);
        if (list.Count() != kApplications + 1)
            state.SkipWithError("not every application's channels loaded");
        benchmark::DoNotOptimize(list.Count());
    }
}

// The floor: parsing the 200 plaintexts, already in memory, and nothing else.
void BM_FloorParsePlaintexts(benchmark::State &state) {
    Applications &apps = applications();
    for (auto _ : state)
        for (const std::string &text : apps.plaintexts) {
            xmlDoc *doc = xmlReadMemory(text.data(), static_cast<int>(text.size()), nullptr,
                                        nullptr, XML_PARSE_NONET);
            benchmark::DoNotOptimize(doc);
            xmlFreeDoc(doc);
        }
}

BENCHMARK(BM_DecryptConfigData)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FloorDesEcbMd5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadAllChannelFiles)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FloorParsePlaintexts)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchsupport::RatioReporter reporter;
    reporter.addRatio("BM_DecryptConfigData", "BM_FloorDesEcbMd5", "DecryptConfigData",
                      "Nettle's DES-ECB and MD5 over the same bytes", "at most 1.10");
    reporter.addRatio("BM_LoadAllChannelFiles", "BM_FloorParsePlaintexts",
                      "LoadAllChannelFiles", "parsing the plaintexts alone");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
