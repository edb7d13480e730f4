// How much the channel files cost beyond the work nobody can avoid:
// - DecryptConfigData over a 16 MiB container against Nettle's DES-ECB and
//   MD5 over the same bytes (goal: at most 1.1 times);
// - paramset-channel decrypt over a 16 MiB file against openssl enc -d
//   (DES-ECB) over the same file, whole processes side by side: time (goal:
//   at most 1.0; openssl checks no digest, so also against openssl enc -d
//   and openssl md5 one after the other) and peak memory over the file's
//   size (goal: at most 1.5);
// - LoadAllChannelFiles over 200 applications' files against parsing their
//   plaintexts alone, and how it grows: ten times the menus of each
//   application, ten times the applications (goal: at most 11 times).
#include "paramcenter/channelloader.h"
#include "paramcenter/configcipher.h"
#include "paramcenter/filedes.h"
#include "platform/inifile.h"
#include "support/installation.h"

#include "benchprocess.h"
#include "benchrun.h"
#include "channelapps.h"

#include <benchmark/benchmark.h>
#include <libxml/parser.h>
#include <nettle/des.h>
#include <nettle/md5.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

using namespace paramset::paramcenter;

namespace {

const std::string kKey(kDefaultChannelFileKey);
constexpr size_t kContainerBody = 16u << 20;
constexpr int kApplications = 200;
constexpr int kMenus = 12;

std::string randomBytes(size_t size) {
    std::mt19937 random(1);
    std::string bytes(size, '\0');
    for (char &c : bytes)
        c = static_cast<char>(random());
    return bytes;
}

const std::string &bigContainer() {
    static const std::string container = [] {
        std::string out;
        EncryptConfigData(randomBytes(kContainerBody + 5), kKey, out); // whole blocks and a tail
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

// A channel file of 16 MiB of whole blocks, so that openssl takes it as it is
// (its header decrypts to 32 bytes of noise, as cheap as any other).
struct DecryptFile {
    testsupport::TempInstallation inst;
    std::string path = inst.path("big.chn");
    size_t size = 0;
    DecryptFile() {
        std::string container;
        EncryptConfigData(randomBytes(kContainerBody), kKey, container);
        size = container.size();
        inst.writeFile("big.chn", container);
    }
};

// Installations are removed by main before the host's own statics go.
std::unique_ptr<DecryptFile> &decryptFileSlot() {
    static std::unique_ptr<DecryptFile> file;
    return file;
}

DecryptFile &decryptFile() {
    std::unique_ptr<DecryptFile> &file = decryptFileSlot();
    if (!file)
        file = std::make_unique<DecryptFile>();
    return *file;
}

std::string hexOf(const std::array<uint8_t, DES_KEY_SIZE> &bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    for (uint8_t b : bytes) {
        hex.push_back(kDigits[b >> 4]);
        hex.push_back(kDigits[b & 0x0F]);
    }
    return hex;
}

// The peak resident size of one more run, in MiB, as /usr/bin/time reports
// it; 0 when it cannot. A process's own figure would not do: a child started
// from this process inherits this process's peak until it has exec'd.
double peakMebibytes(const std::vector<std::string> &words) {
    const std::string report = decryptFile().inst.path("peak.txt");
    std::vector<std::string> timed = {"/usr/bin/time", "-f", "%M", "-o", report};
    timed.insert(timed.end(), words.begin(), words.end());
    if (benchsupport::runProcess(timed) != 0)
        return 0;
    return std::atof(decryptFile().inst.readFile("peak.txt").c_str()) / 1024;
}

void runDecryptProcess(benchmark::State &state, const std::vector<std::string> &words) {
    for (auto _ : state)
        if (benchsupport::runProcess(words) != 0) {
            state.SkipWithError((words[0] + " failed").c_str());
            break;
        }
    state.counters["peak_mib"] = peakMebibytes(words);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * decryptFile().size));
}

// The module's decryption and nothing else: the channel tool's decrypt.
void BM_DecryptChannelProcess(benchmark::State &state) {
    runDecryptProcess(state, {std::string(PARAMSET_BIN_DIR) + "/paramset-channel", "decrypt",
                              decryptFile().path});
}

// The floor: openssl's DES-ECB over the same file, to its standard output
// as the channel tool's decrypt writes (runProcess gives both the same in-memory sink);
// single DES lives in its legacy provider.
void BM_OpensslDecryptProcess(benchmark::State &state) {
    const DecryptFile &file = decryptFile();
    const TSubKey key{kKey};
    runDecryptProcess(state,
                      {"openssl", "enc", "-d", "-des-ecb", "-provider", "legacy", "-provider",
                       "default", "-nopad", "-K", hexOf(key.KeyBytes()), "-in", file.path});
}

// The same work as the channel tool's: the check code's digest too, by
// openssl's md5 over the same file, one process after the other.
void BM_OpensslDecryptAndDigestProcesses(benchmark::State &state) {
    const DecryptFile &file = decryptFile();
    const TSubKey key{kKey};
    const std::vector<std::string> decrypt = {
        "openssl",   "enc",     "-d",     "-des-ecb", "-provider",           "legacy",
        "-provider", "default", "-nopad", "-K",       hexOf(key.KeyBytes()), "-in",
        file.path};
    const std::vector<std::string> digest = {"openssl", "md5", file.path};
    for (auto _ : state)
        if (benchsupport::runProcess(decrypt) != 0 || benchsupport::runProcess(digest) != 0) {
            state.SkipWithError("openssl failed");
            break;
        }
}

struct Applications {
    std::unique_ptr<testsupport::TempInstallation> inst;
    std::vector<std::string> plaintexts;
};

// An installation of `count` applications (the main frame among them), each
// with a channel file of `menus` menus; made once, and opened again for
// whoever asks for it.
std::map<std::pair<int, int>, Applications> &applicationSets() {
    static std::map<std::pair<int, int>, Applications> made;
    return made;
}

Applications &applications(int count, int menus) {
    auto [slot, added] = applicationSets().try_emplace({count, menus});
    Applications &a = slot->second;
    if (!added) {
        a.inst->reopen();
        return a;
    }
    a.inst = std::make_unique<testsupport::TempInstallation>();
    std::vector<testsupport::SubAppEntry> apps;
    for (int i = 1; i < count; ++i) {
        testsupport::SubAppEntry app;
        app.code = std::string("A").append(std::to_string(i));
        app.folder = "apps/" + app.code + "/";
        app.channelFile = "channel.chn";
        apps.push_back(app);
    }
    a.inst->addSubApps(apps);
    for (int i = 0; i < count; ++i) {
        a.plaintexts.push_back(benchsupport::applicationDocument(i, menus));
        std::string container;
        EncryptConfigData(a.plaintexts.back(), kKey, container);
        a.inst->writeFile(i == 0 ? "ZVChannel.chn" : "apps/A" + std::to_string(i) + "/channel.chn",
                          container);
    }
    // The main frame's record names its channel file in Tessel.ini.
    paramset::platform::IniFile ini(a.inst->path("Tessel.ini"));
    ini.writeString("MainFrame", "ChannelFile", "ZVChannel.chn");
    ini.save();
    a.inst->reopen();
    return a;
}

// Arguments: applications, menus per application.
void BM_LoadAllChannelFiles(benchmark::State &state) {
    const int count = static_cast<int>(state.range(0));
    applications(count, static_cast<int>(state.range(1)));
    for (auto _ : state) {
        TConfigChannelList list;
        LoadAllChannelFiles(list);
        if (list.Count() != count + 1)
            state.SkipWithError("not every application's channels loaded");
        benchmark::DoNotOptimize(list.Count());
    }
}

// The floor: parsing the plaintexts, already in memory, and nothing else.
void BM_FloorParsePlaintexts(benchmark::State &state) {
    const Applications &apps =
        applications(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state)
        for (const std::string &text : apps.plaintexts) {
            xmlDoc *doc = xmlReadMemory(text.data(), static_cast<int>(text.size()), nullptr,
                                        nullptr, XML_PARSE_NONET);
            benchmark::DoNotOptimize(doc);
            xmlFreeDoc(doc);
        }
}

std::string loadName(int applications, int menus) {
    return "BM_LoadAllChannelFiles/" + std::to_string(applications) + "/" + std::to_string(menus);
}

BENCHMARK(BM_DecryptConfigData)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FloorDesEcbMd5)->Unit(benchmark::kMillisecond);
// Whole processes use next to no time of this one: their runs are counted in
// real time, or the library would run them for minutes.
BENCHMARK(BM_DecryptChannelProcess)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpensslDecryptProcess)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpensslDecryptAndDigestProcesses)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadAllChannelFiles)
    ->Args({kApplications, kMenus})
    ->Args({kApplications, 10 * kMenus})
    ->Args({10 * kApplications, kMenus})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FloorParsePlaintexts)->Args({kApplications, kMenus})->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) {
    if (!benchsupport::takeOptions(argc, argv))
        return 1;
    benchsupport::steadyAllocator();
    const std::string base = loadName(kApplications, kMenus);
    benchsupport::RatioReporter reporter;
    reporter.addRatio("BM_DecryptConfigData", "BM_FloorDesEcbMd5", "DecryptConfigData",
                      "Nettle's DES-ECB and MD5 over the same bytes", "at most 1.10");
    reporter.addRatio("BM_DecryptChannelProcess", "BM_OpensslDecryptProcess",
                      "paramset-channel decrypt, 16 MiB, a whole process",
                      "openssl enc -d -des-ecb over the same file", "at most 1.0");
    reporter.addRatio("BM_DecryptChannelProcess", "BM_OpensslDecryptAndDigestProcesses",
                      "paramset-channel decrypt, 16 MiB, a whole process",
                      "openssl enc -d and openssl md5 over the same file (the check code too)");
    reporter.addRatio(base,
                      "BM_FloorParsePlaintexts/" + std::to_string(kApplications) + "/" +
                          std::to_string(kMenus),
                      "LoadAllChannelFiles, 200 applications", "parsing the plaintexts alone");
    reporter.addRatio(loadName(kApplications, 10 * kMenus), base,
                      "LoadAllChannelFiles, 120 menus per application", "12 menus", "at most 11");
    reporter.addRatio(loadName(10 * kApplications, kMenus), base,
                      "LoadAllChannelFiles, 2000 applications", "200 applications", "at most 11");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double peak = reporter.counter("BM_DecryptChannelProcess", "peak_mib");
    if (peak > 0)
        std::printf("paramset-channel decrypt, peak memory: %.1f MiB, %.2f x the file's size "
                    "(goal: at most 1.5); openssl enc -d: %.1f MiB\n",
                    peak, peak * (1 << 20) / static_cast<double>(decryptFile().size),
                    reporter.counter("BM_OpensslDecryptProcess", "peak_mib"));
    applicationSets().clear();
    decryptFileSlot().reset();
    benchmark::Shutdown();
    return 0;
}
