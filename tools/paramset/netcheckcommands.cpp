// paramset net-check: every server the network settings page can test, many
// at once: the update server, the proxy (through the installation's test
// target) and the first server of every communication of every enabled
// sub-application, each through the saved proxy as the page would use it.
// What an administrator runs first when the network does not work.
#include "commands.h"
#include "proxytext.h"
#include "testexitcode.h"

#include "cli/loggedwarnings.h"

#include "commconfig/subappinit.h"
#include "connectivity/httptestthread.h"
#include "connectivity/testurl.h"
#include "host/hostlib.h"
#include "platform/inifile.h"
#include "settings/businessservers.h"
#include "settings/netconfigmodel.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace paramsettool {

namespace {

using paramset::connectivity::Clock;
using paramset::connectivity::THttpTestThread;
using paramset::connectivity::TServerInfo;
using paramset::settings::BusinessServerModel;
using paramset::settings::NetConfigModel;
using paramset::settings::TCommuniDisplay;

// What the page passes.
constexpr int kDefaultTimeoutMs = 10000;
// The pause of a test thread after its first test: it is stopped long before.
constexpr int kThreadInterval = 10000;

struct CheckedServer {
    std::string what;   // for people: "update server", "申报纳税 申报服务器"
    std::string kind;   // "update", "proxy" or "business"
    std::string subApp; // the sub-application's code, for business servers
    int32_t row = 0;    // the row of the page (1, 2, ...), for business servers
    TServerInfo info;
    std::string refused; // the page's check would stop the test with this text

    // The outcome.
    bool success = false;
    bool timedOut = false;
    std::string message;
    std::string cause; // beneath the message, in plain words
    paramset::connectivity::TestFailure failure = paramset::connectivity::TestFailure::None;
    std::chrono::microseconds elapsed{0};
};

// The rows the page shows for a sub-application, all of them, each tested
// as the page tests it.
void addBusinessServers(const paramset::host::SubAppInfo &record, const NetConfigModel &model,
                        std::vector<CheckedServer> &servers) {
    // A fresh page has no pending change.
    const BusinessServerModel business;
    int32_t row = 0;
    for (const TCommuniDisplay &display : BusinessServerModel::displays(record.Code)) {
        ++row;
        if (display.servers.empty())
            continue;
        CheckedServer s;
        s.kind = "business";
        s.subApp = record.Code;
        s.row = row;
        // The row's caption on the page, without its colon.
        s.what = std::string(record.DisplayName) + " " +
                 (display.caption.empty() ? "服务器" + std::to_string(row) : display.caption);
        s.info = model.businessTestServerInfo(business.shownRow(record.Code, row, display));
        servers.push_back(std::move(s));
    }
}

std::vector<CheckedServer> serversToCheck() {
    NetConfigModel model;
    model.Load();
    std::vector<CheckedServer> servers;

    CheckedServer update;
    update.what = "update server";
    update.kind = "update";
    if (auto check = model.CheckUpdateServer(); !check.ok())
        update.refused = check.message;
    update.info = model.testServerInfo(
        model.values.updateServer,
        paramset::settings::portNumber(model.values.updatePort).value_or(0), "update");
    servers.push_back(update);

    CheckedServer proxy;
    proxy.what = "proxy";
    proxy.kind = "proxy";
    if (auto check = model.CheckProxy(); !check.ok())
        proxy.refused = check.message;
    proxy.info = model.testServerInfo(NetConfigModel::proxyTestAddress(),
                                      NetConfigModel::proxyTestPort(), "proxy");
    servers.push_back(proxy);

    paramset::commconfig::ReInitAppNetConfig();
    for (const std::string &code : paramset::host::GetEnabledSubAppCodeList()) {
        const paramset::host::SubAppInfo *record = paramset::host::GetpSubAppInfo(code);
        // The page has no node for an application without a communication file.
        if (record && !paramset::platform::trimmed(record->CommFileName).empty())
            addBusinessServers(*record, model, servers);
    }
    return servers;
}

// The tests of one group, each on its own thread; one wait for all of them.
void runGroup(std::vector<CheckedServer> &servers, size_t first, size_t end, int timeoutMs) {
    const Clock::time_point start = Clock::now();
    auto loop = paramset::connectivity::currentUiLoop();
    std::vector<std::shared_ptr<THttpTestThread>> threads(end - first);
    for (size_t i = first; i < end; ++i)
        if (servers[i].refused.empty())
            threads[i - first] = paramset::connectivity::CreateHttpTestThread(
                servers[i].info, kThreadInterval, timeoutMs, nullptr, loop);
    loop->waitUntil(
        [&] {
            for (const auto &thread : threads)
                if (thread && thread->TestCount() < 1)
                    return false;
            return true;
        },
        start + std::chrono::milliseconds(timeoutMs));
    for (size_t i = first; i < end; ++i) {
        CheckedServer &s = servers[i];
        const std::shared_ptr<THttpTestThread> &thread = threads[i - first];
        if (!thread) {
            s.message = s.refused;
            continue;
        }
        thread->Stop();
        const THttpTestThread::Result result = thread->LastResult();
        if (result.TestCount < 1) {
            s.timedOut = true;
            s.failure = paramset::connectivity::TestFailure::TimedOut;
            s.message = "网络连接异常";
            s.elapsed = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start);
            continue;
        }
        s.success = result.Success;
        s.message = result.Message;
        s.cause = result.Cause;
        s.failure = result.Failure;
        s.elapsed = std::chrono::duration_cast<std::chrono::microseconds>(result.At - start);
    }
}

// So many tests at once, and no more: a thread each, and an installation may
// list tens of thousands of servers, more threads than a process may have.
constexpr size_t kTestsAtOnce = 64;

void runTests(std::vector<CheckedServer> &servers, int timeoutMs) {
    for (size_t first = 0; first < servers.size(); first += kTestsAtOnce)
        runGroup(servers, first, std::min(servers.size(), first + kTestsAtOnce), timeoutMs);
}

std::string url(const CheckedServer &s) {
    return paramset::connectivity::TestUrl(s.info).value_or("");
}

std::string resultText(const CheckedServer &s, int timeoutMs) {
    if (s.success)
        return "ok";
    if (s.timedOut)
        return s.message + " (no result within " + std::to_string(timeoutMs) + " ms)";
    const std::string message = s.message.empty() ? "failed" : s.message;
    return s.cause.empty() ? message : message + " (" + s.cause + ")";
}

std::string timeText(const CheckedServer &s) {
    if (!s.refused.empty())
        return "-";
    char text[32];
    std::snprintf(text, sizeof text, "%.1f ms", static_cast<double>(s.elapsed.count()) / 1000.0);
    return text;
}

void printJson(CommandContext &ctx, const std::vector<CheckedServer> &servers, int timeoutMs,
               int failed, const std::vector<std::string> &warnings, int exitCode) {
    JsonWriter json(ctx.out);
    json.beginObject().key("timeoutMs").value(timeoutMs).key("warnings").beginArray();
    for (const std::string &warning : warnings)
        json.value(warning);
    json.endArray().key("servers").beginArray();
    for (const CheckedServer &s : servers) {
        json.beginObject().key("what").value(s.what).key("kind").value(s.kind);
        json.key("subApp").value(s.subApp).key("row").value(s.row);
        json.key("url").value(url(s));
        writeProxyJson(json, s.info.Proxy);
        json.key("tested")
            .value(s.refused.empty())
            .key("success")
            .value(s.success)
            .key("timedOut")
            .value(s.timedOut)
            .key("message")
            .value(s.message)
            .key("cause")
            .value(s.cause)
            .key("elapsedUs")
            .value(static_cast<int64_t>(s.elapsed.count()))
            .endObject();
    }
    json.endArray().key("failed").value(failed).key("exitCode").value(exitCode).endObject();
}

int netCheck(CommandContext &ctx) {
    int timeoutMs = kDefaultTimeoutMs;
    for (size_t i = 0; i < ctx.args.size(); ++i) {
        if (ctx.args[i] == "--timeout") {
            if (i + 1 >= ctx.args.size())
                return usageError(ctx, "paramset: net-check: --timeout needs a value");
            const auto ms = paramset::platform::parseInteger(ctx.args[++i]);
            if (!ms || *ms < 1)
                return usageError(ctx, "paramset: net-check: --timeout must be a number of "
                                       "milliseconds above 0");
            timeoutMs = *ms;
        } else {
            return usageError(ctx, "paramset: net-check: unknown argument " + ctx.args[i]);
        }
    }
    // Loading the communications logs every file it could not load; a
    // broken file must not make its servers vanish without a word.
    const cli::LoggedWarnings logged;
    std::vector<CheckedServer> servers = serversToCheck();
    const std::vector<std::string> warnings = logged.lines();
    cli::printWarnings(ctx, "paramset", warnings);
    runTests(servers, timeoutMs);
    int failed = 0;
    int exitCode = cli::kExitSuccess;
    for (const CheckedServer &s : servers) {
        if (s.success)
            continue;
        // The first failure in the order shown says what the exit code does.
        if (failed++ == 0)
            exitCode = s.refused.empty() ? exitCodeFor(s.failure) : cli::kExitFailed;
    }

    if (ctx.json) {
        printJson(ctx, servers, timeoutMs, failed, warnings, exitCode);
    } else {
        std::vector<std::vector<std::string>> rows;
        for (const CheckedServer &s : servers)
            rows.push_back({s.what, url(s).empty() ? "(no address)" : url(s),
                            proxyDescription(s.info.Proxy), resultText(s, timeoutMs), timeText(s)});
        printTable(ctx.out, {"what", "address", "via", "result", "time"}, rows);
    }
    if (failed > 0)
        return failAfterOutput(ctx,
                               "paramset: net-check: " + std::to_string(failed) + " of " +
                                   std::to_string(servers.size()) + " servers failed",
                               exitCode);
    return cli::kExitSuccess;
}

} // namespace

PARAMSET_COMMAND("net-check", "[--timeout MS]",
                 "tests every server the network settings page can test, 64 at a time, each "
                 "through the saved proxy as the page uses it; one line a server; when any "
                 "fails, the exit code says why the first of them failed",
                 netCheck);

} // namespace paramsettool
