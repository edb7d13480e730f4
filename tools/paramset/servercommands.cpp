// paramset test-server, coop-register, coop-show: the server test of the
// network windows and the cooperative-client binding, from the command line.
// Beyond what the windows show (success or failure), test-server also prints
// the test's own message and how long the call took. A proxy password is
// read from standard input only and never printed.
#include "commands.h"
#include "proxytext.h"
#include "testexitcode.h"

#include "commconfig/proxystore.h"
#include "connectivity/rqtclienttool.h"
#include "connectivity/serverconnection.h"
#include "connectivity/testurl.h"
#include "host/paramstring.h"
#include "host/paths.h"
#include "platform/debuglog.h"
#include "platform/inifile.h"

#include <cstdio>
#include <optional>
#include <ostream>
#include <string>

namespace paramsettool {

namespace {

using paramset::commconfig::TProxyInfor;
using paramset::connectivity::TServerInfo;

// What the network pages pass.
constexpr int kDefaultTimeoutMs = 10000;

// Filled by parseTestOptions; buildProxy then turns the proxy options into server.Proxy. The
// optionals keep an option that was not given apart from one given with an empty value.
struct TestOptions {
    TServerInfo server;
    int timeoutMs = kDefaultTimeoutMs;
    std::optional<std::string> kind, proxy, proxyUser;
    bool passwordFromStdin = false;
    std::optional<std::string> savedSection;
};

// "host:port" or "[v6]:port" into the record's server and port.
bool parseProxyAddress(const std::string &text, TProxyInfor &record, std::string &error) {
    // The last colon splits the text, so the colons of an IPv6 address stay in the host:
    // "[::1]:1080" gives "[::1]" and "1080". A colon at position 0 would mean an empty host.
    const size_t colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0) {
        error = "--proxy must be HOST:PORT";
        return false;
    }
    std::string host = text.substr(0, colon);
    // The brackets only mark off the address and are dropped: "[::1]" becomes "::1". The size
    // check leaves a bare "[]" as it is.
    if (host.size() > 2 && host.front() == '[' && host.back() == ']')
        host = host.substr(1, host.size() - 2);
    const auto port = paramset::platform::parseInteger(text.substr(colon + 1));
    if (!port || *port < 1 || *port > 65535) {
        error = "--proxy needs a port from 1 to 65535";
        return false;
    }
    // The record is written only after host and port have both passed, so a refused address leaves
    // it unchanged.
    record.server = host;
    record.port = *port;
    return true;
}

// One pass over the words, in which options and the two positional arguments may mix. It stops at
// the first fault with the reason in error. Proxy options are only stored here; whether they fit
// together is decided in buildProxy.
bool parseTestOptions(const std::vector<std::string> &args, TestOptions &o, std::string &error) {
    std::vector<std::string> positional;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string &a = args[i];
        // Takes the next word as the option's value and moves the loop's own index past it, so
        // that it is not read again as a positional argument. The word is taken whatever it looks
        // like: "--path --proxy" makes "--proxy" the path.
        auto value = [&](std::optional<std::string> &target) {
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return false;
            }
            target = args[++i];
            return true;
        };
        std::optional<std::string> text;
        bool ok = true;
        if (a == "--path") {
            ok = value(text);
            if (ok)
                o.server.Path = *text;
        } else if (a == "--timeout") {
            ok = value(text);
            if (ok) {
                const auto ms = paramset::platform::parseInteger(*text);
                if (!ms || *ms < 1) {
                    error = "--timeout must be a number of milliseconds above 0";
                    return false;
                }
                o.timeoutMs = *ms;
            }
        } else if (a == "--proxy-kind") {
            ok = value(o.kind);
        } else if (a == "--proxy") {
            ok = value(o.proxy);
        } else if (a == "--proxy-user") {
            ok = value(o.proxyUser);
        } else if (a == "--proxy-password-stdin") {
            o.passwordFromStdin = true;
        } else if (a == "--use-saved-proxy") {
            // The section is optional: a following word that is no option.
            o.savedSection = "NetWork";
            // A word is taken as the section only once ADDRESS and PORT have been read. "host 80
            // --use-saved-proxy Lab" reads section Lab, while "--use-saved-proxy host 80" keeps
            // the default section and leaves both words as positional arguments.
            if (i + 1 < args.size() && args[i + 1].rfind("--", 0) != 0 && positional.size() >= 2)
                o.savedSection = args[++i];
        } else if (a.rfind("--", 0) == 0) {
            error = "unknown option " + a;
            return false;
        } else {
            positional.push_back(a);
        }
        // The value helper has already set error when it returns false; options without a value
        // leave ok true.
        if (!ok)
            return false;
    }
    if (positional.size() != 2) {
        error = "needs ADDRESS and PORT";
        return false;
    }
    // libcurl would take a port beyond 65535 for a malformed address and say
    // so in its own words; the administrator gets the rule instead.
    const auto port = paramset::platform::parseInteger(positional[1]);
    if (!port || *port < 1 || *port > 65535) {
        error = "PORT must be a number from 1 to 65535";
        return false;
    }
    o.server.Address = positional[0];
    // The server record takes the port as text, so the parsed number serves only for the range
    // check.
    o.server.Port = positional[1];
    return true;
}

// Ends in one of three ways: the default record when no proxy option was given, the stored record,
// or one built from the typed options. Needs the result of parseTestOptions.
bool buildProxy(TestOptions &o, std::string &error) {
    TProxyInfor &record = o.server.Proxy;
    // Starting from the defaults gives a value to the fields that the typed options do not set,
    // such as the user when --proxy-user is absent.
    record = paramset::commconfig::DefaultProxyInfor();
    // Tests whether an option was given, not what it holds, so an empty --proxy-user "" counts as
    // typed too.
    const bool typed = o.kind || o.proxy || o.proxyUser || o.passwordFromStdin;
    if (o.savedSection) {
        if (typed) {
            error = "--use-saved-proxy takes the whole proxy from the store; give no other "
                    "proxy option";
            return false;
        }
        const std::string file = paramset::host::ProxyIniFile();
        // A store that cannot be read throws: that is no usage error.
        if (const std::string missing = missingProxyRecord(file, *o.savedSection);
            !missing.empty()) {
            error = "--use-saved-proxy: no proxy is saved in [" + *o.savedSection + "] of " + file +
                    " (" + missing + ")";
            return false;
        }
        // Reached only when the section is known to exist, because reading a missing one would
        // quietly give the default record and the test would go direct.
        record = paramset::commconfig::ReadProxyInfor(*o.savedSection);
        return true;
    }
    if (!typed)
        return true;
    if (!o.kind || !o.proxy) {
        error = "a proxy needs --proxy-kind and --proxy";
        return false;
    }
    const auto mode = paramset::commconfig::ParseProxyMode(*o.kind);
    if (!mode) {
        error = "--proxy-kind must be http, socks4 or socks5";
        return false;
    }
    record.mode = static_cast<uint8_t>(*mode);
    if (!parseProxyAddress(*o.proxy, record, error))
        return false;
    // Typed options mean that the proxy is to be used; a record that is off would count as direct
    // and the test would pass it by.
    record.enable = true;
    if (o.passwordFromStdin && !o.proxyUser) {
        error = "--proxy-password-stdin needs --proxy-user";
        return false;
    }
    if (o.proxyUser) {
        // The user name is shown, and counted as a login, only while author is set, so the two are
        // set together.
        record.author = true;
        record.user = *o.proxyUser;
    }
    // The read comes last, so every usage error is reported before the command waits for standard
    // input.
    if (o.passwordFromStdin)
        record.password = cli::readInputLine();
    return true;
}

// Parses the options, builds the proxy, runs the test and prints the result as JSON or text. Both
// forms then share the same ending, which turns a failed test into an error line and an exit code.
int testServer(CommandContext &ctx) {
    TestOptions o;
    std::string error;
    // A false return is a usage error, with its reason in error. A throw, such as the one for a
    // proxy file that exists but cannot be read, goes to fail instead. buildProxy runs only if
    // parsing succeeded.
    try {
        if (!parseTestOptions(ctx.args, o, error) || !buildProxy(o, error))
            return usageError(ctx, "paramset: test-server: " + error);
    } catch (const std::exception &e) {
        return fail(ctx, std::string("paramset: test-server: --use-saved-proxy: ") + e.what());
    }

    // Stays empty unless the test times out; the code below takes empty to mean that the test's
    // own message is the one to show.
    std::string message;
    // The tool has nothing to do while it waits, so the test runs here and
    // no thread is started; with debugger lines asked for it runs on its
    // thread as the windows run it, so that the lines show that thread.
    const auto test = paramset::platform::debugOutputEnabled()
                          ? paramset::connectivity::RunConnectionTest(o.server, o.timeoutMs)
                          : paramset::connectivity::RunConnectionTestHere(o.server, o.timeoutMs);
    if (test.TimedOut)
        message = "网络连接异常";
    // Without a URL this is empty, which the text output shows as "(no address)" and the JSON as
    // an empty string.
    const std::string url = paramset::connectivity::TestUrl(o.server).value_or("");
    const TProxyInfor &p = o.server.Proxy;

    if (ctx.json) {
        JsonWriter json(ctx.out);
        json.beginObject().key("url").value(url);
        // Adds its two members to the object opened above, so it has to be called before
        // endObject.
        writeProxyJson(json, p);
        // Unlike the text output, the JSON carries every member whatever the result, with empty
        // strings where there is nothing to say. On failure exitCode is the same code that
        // failAfterOutput gets below.
        json.key("timeoutMs")
            .value(o.timeoutMs)
            .key("success")
            .value(test.Success)
            .key("timedOut")
            .value(test.TimedOut)
            .key("message")
            .value(message)
            .key("testMessage")
            .value(test.TestMessage)
            .key("cause")
            .value(test.Cause)
            .key("elapsedUs")
            .value(static_cast<int64_t>(test.Elapsed.count()))
            .key("exitCode")
            .value(test.Success ? cli::kExitSuccess : exitCodeFor(test.Failure))
            .endObject();
    } else {
        const std::string took = paramset::connectivity::ElapsedText(test.Elapsed);
        std::string proxy = proxyDescription(p);
        // The source is added before the whole line goes through printable, so the section name
        // and the path are covered as well.
        if (o.savedSection)
            proxy +=
                " (saved in [" + *o.savedSection + "] of " + paramset::host::ProxyIniFile() + ")";
        ctx.out << "server:       " << (url.empty() ? "(no address)" : printable(url)) << "\n"
                << "proxy:        " << printable(proxy) << "\n"
                << "result:       " << (test.Success ? "success" : "failure") << "\n";
        if (!message.empty())
            ctx.out << "message:      " << message << "\n";
        // A timed-out test shows the limit in place of a message, with the default "(no result
        // within 10000 ms)".
        if (test.TimedOut)
            ctx.out << "test message: (no result within " << o.timeoutMs << " ms)\n";
        else if (!test.Success)
            ctx.out << "test message: " << test.TestMessage << "\n";
        if (!test.Success && !test.Cause.empty())
            ctx.out << "cause:        " << printable(test.Cause) << "\n";
        ctx.out << "took:         " << took << "\n";
    }
    // Runs after either output form, so a failed test prints its full result first. The error line
    // leaves out whichever of message and cause is empty; with both it reads "the test failed:
    // MESSAGE (CAUSE)".
    if (!test.Success) {
        // The system's own text as the window would show it, then the cause.
        const std::string shown = message.empty() ? test.TestMessage : message;
        return failAfterOutput(
            ctx,
            "paramset: test-server: the test failed" +
                (shown.empty() ? std::string() : ": " + shown) +
                (test.Cause.empty() ? std::string() : " (" + printable(test.Cause) + ")"),
            exitCodeFor(test.Failure));
    }
    return 0;
}

// The tool library of the installation, loaded as the network dialog loads
// it, and unloaded when the command is done with it: the program does not
// wait for its exit to let the library finish.
class InstallationTool {
public:
    // Holds a reference to the tool that RQTClientTool returns and does not own it; only the
    // loading and unloading are tied to this object's life.
    InstallationTool() : tool_(paramset::connectivity::RQTClientTool()) {
        path_ = paramset::host::InstallationFolder() +
                paramset::connectivity::TRQTClientToolDll::LibraryFileName();
        // The constructor does not report a failed load. Callers have to ask Loaded() before they
        // use the tool, and path() names the file that was tried.
        tool_.Load(path_);
    }
    ~InstallationTool() { tool_.Unload(); }
    // A copy would unload the same tool a second time, perhaps while the first holder still uses
    // it.
    InstallationTool(const InstallationTool &) = delete;
    InstallationTool &operator=(const InstallationTool &) = delete;
    // Gives a non-const tool even from a const holder, so the commands can keep the holder const
    // and still call methods that change the tool.
    paramset::connectivity::TRQTClientToolDll &operator*() const { return tool_; }
    const std::string &path() const { return path_; }

private:
    paramset::connectivity::TRQTClientToolDll &tool_;
    std::string path_;
};

// Reads the values from the tool at the time of the call, so it has to run while the library is
// loaded. After a registration it shows what the tool holds by then.
void printHost(CommandContext &ctx, const std::string &path,
               const paramset::connectivity::TRQTClientToolDll &tool) {
    if (ctx.json) {
        JsonWriter json(ctx.out);
        json.beginObject()
            .key("library")
            .value(path)
            .key("hostIP")
            .value(tool.HostIP())
            .key("hostPort")
            .value(tool.HostPort())
            .key("hostUserName")
            .value(tool.HostUserName())
            .endObject();
        return;
    }
    ctx.out << "library:   " << printable(path) << "\n"
            << "host:      " << printable(tool.HostIP()) << "\n"
            << "port:      " << tool.HostPort() << "\n"
            << "user name: " << printable(tool.HostUserName()) << "\n";
}

int coopShow(CommandContext &ctx) {
    if (!ctx.args.empty())
        return usageError(ctx, "paramset: coop-show: takes no arguments");
    // Has to outlive the reference taken from it below: the library is unloaded when this leaves
    // scope, on the error return as well as after printing.
    const InstallationTool loaded;
    auto &tool = *loaded;
    if (!tool.Loaded())
        return fail(ctx,
                    "paramset: coop-show: no cooperative-client tool library at " + loaded.path());
    printHost(ctx, loaded.path(), tool);
    return 0;
}

// Tests the host first and updates the binding only if the test passes, so a host that fails the
// test never reaches UpdateHostInfo. Both calls use the tool's own port, as the command takes
// none.
int coopRegister(CommandContext &ctx) {
    if (ctx.args.size() != 1)
        return usageError(ctx, "paramset: coop-register: needs HOST");
    const InstallationTool loaded;
    auto &tool = *loaded;
    if (!tool.Loaded())
        return fail(ctx, "paramset: coop-register: no cooperative-client tool library at " +
                             loaded.path());
    try {
        // The same string carries the request parameter into both calls and is searched for
        // ResultMsgStr when one of them fails.
        std::string text = paramset::host::SetParamValue("", "UserShareBase", "1");
        const std::string address = paramset::platform::trimmed(ctx.args[0]);
        // For this call and the next, 0 means success and anything else is a failure.
        if (tool.TestHostConnect(address, tool.HostPort(), text) != 0)
            return fail(ctx, "paramset: coop-register: " +
                                 paramset::host::GetParamValue(text, "ResultMsgStr"));
        if (tool.UpdateHostInfo(address, tool.HostPort(), text) != 0)
            return fail(ctx, "paramset: coop-register: " +
                                 paramset::host::GetParamValue(text, "ResultMsgStr"));
    } catch (const std::exception &e) {
        // The handler lies inside the scope of loaded, so the library is still loaded while the
        // exception is reported.
        return fail(ctx, std::string("paramset: coop-register: ") + e.what());
    }
    printHost(ctx, loaded.path(), tool);
    return 0;
}

} // namespace

// The "|" in the usage text matches buildProxy, which refuses --use-saved-proxy together with any
// typed proxy option.
PARAMSET_COMMAND("test-server",
                 "ADDRESS PORT [--path P] [--timeout MS] [--proxy-kind http|socks4|socks5 "
                 "--proxy HOST:PORT [--proxy-user U [--proxy-password-stdin]] | "
                 "--use-saved-proxy [SECTION]]",
                 "the network windows' server test: success or failure, the test's own "
                 "message and the time it took; the password is read from standard input",
                 testServer);
PARAMSET_COMMAND("coop-register", "HOST",
                 "tests the cooperative host on the tool's host port and registers this "
                 "machine as its client, through the installation's tool library",
                 coopRegister);
PARAMSET_COMMAND("coop-show", "", "the cooperative host that the installation's tool library holds",
                 coopShow);

} // namespace paramsettool
