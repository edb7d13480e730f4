// paramset proxy show|set: the proxy record as the module's store reads and
// writes it. The password is never printed and never taken from the command
// line.
#include "commands.h"
#include "proxytext.h"

#include "commconfig/markedcipher.h"
#include "commconfig/proxystore.h"
#include "host/paths.h"
#include "platform/codec.h"
#include "platform/inifile.h"

#include <optional>
#include <ostream>
#include <string>

namespace paramsettool {

namespace {

using paramset::commconfig::ProxyModeName;
using paramset::commconfig::TProxyChange;
using paramset::commconfig::TProxyInfor;

// What the command line asked for, shared by show and set. An unset optional means the option was
// not given; `--server ""` gives a set but empty one, which is passed on as a change.
struct ProxyOptions {
    std::string section = "NetWork";
    std::string file; // empty: proxy.ini
    std::optional<std::string> enable, mode, server, port, author, user;
    bool passwordFromStdin = false;
    bool clearPassword = false;
    bool userConfig = false;
};

// Reads --name VALUE pairs; false with a message for anything else.
bool parseOptions(const std::vector<std::string> &args, bool forSet, ProxyOptions &o,
                  std::string &error) {
    // With forSet false only --section and --file are known, so show refuses --mode and the rest
    // as unknown options. An option given twice keeps its last value.
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string &a = args[i];
        // Takes the word after the option and moves i onto it, so the loop does not read it again.
        // The word is not examined: in `--file --section` the file name becomes "--section".
        auto value = [&](std::string &target) {
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return false;
            }
            target = args[++i];
            return true;
        };
        // Goes through a local so that the target stays unset when the value is missing, and is
        // set, even if empty, when it was given.
        auto optional = [&](std::optional<std::string> &target) {
            std::string v;
            if (!value(v))
                return false;
            target = v;
            return true;
        };
        bool ok = true;
        if (a == "--section")
            ok = value(o.section);
        else if (a == "--file")
            ok = value(o.file);
        else if (forSet && a == "--enable")
            ok = optional(o.enable);
        else if (forSet && a == "--mode")
            ok = optional(o.mode);
        else if (forSet && a == "--server")
            ok = optional(o.server);
        else if (forSet && a == "--port")
            ok = optional(o.port);
        else if (forSet && a == "--author")
            ok = optional(o.author);
        else if (forSet && a == "--user")
            ok = optional(o.user);
        else if (forSet && a == "--password-stdin")
            o.passwordFromStdin = true;
        else if (forSet && a == "--clear-password")
            o.clearPassword = true;
        else if (forSet && a == "--user-config")
            o.userConfig = true;
        else {
            error = "unknown option " + a;
            return false;
        }
        if (!ok)
            return false;
    }
    return true;
}

// Accepts exactly "1" and "0"; "true", "01" or an empty text is refused and `out` is not touched.
// "0" yields a set optional holding false, which is a change to off, not the absence of a change.
bool parseFlag(const std::string &name, const std::string &text, std::optional<bool> &out,
               std::string &error) {
    if (text == "1" || text == "0") {
        out = text == "1";
        return true;
    }
    error = name + " must be 0 or 1";
    return false;
}

// The fields the options change; nothing is read or written yet. Every
// refusal happens here, before the store is touched.
bool changeOf(const ProxyOptions &o, TProxyChange &c, std::string &error) {
    if (auto why = paramset::platform::unwritableSectionName(o.section)) {
        error = "--section: " + *why;
        return false;
    }
    if (o.enable && !parseFlag("--enable", *o.enable, c.enable, error))
        return false;
    if (o.author && !parseFlag("--author", *o.author, c.author, error))
        return false;
    if (o.mode) {
        const auto mode = paramset::commconfig::ParseProxyMode(*o.mode);
        if (!mode) {
            error = "--mode must be http, socks4 or socks5";
            return false;
        }
        c.mode = static_cast<uint8_t>(*mode);
    }
    if (o.server)
        c.server = *o.server;
    if (o.port) {
        auto port = paramset::platform::parseInteger(*o.port);
        if (!port || *port < 1 || *port > 65535) {
            error = "--port must be a number from 1 to 65535";
            return false;
        }
        c.port = *port;
    }
    if (o.user)
        c.user = *o.user;
    if (o.passwordFromStdin && o.clearPassword) {
        error = "give either --password-stdin or --clear-password";
        return false;
    }
    if (o.clearPassword)
        c.password = std::string();
    if (o.passwordFromStdin) {
        const std::string line = cli::readInputLine();
        // Clearing is --clear-password's job: an empty or missing line is a
        // mistake (a closed pipe, a forgotten echo), not a wish.
        if (line.empty()) {
            error = "no password on standard input (--clear-password clears it)";
            return false;
        }
        // Checked first: the length below is counted in code page 936.
        try {
            paramset::platform::toCp936(line);
        } catch (const paramset::platform::CodecError &) {
            error = "the password holds a character that code page 936 cannot store";
            return false;
        }
        if (o.userConfig && !paramset::commconfig::PasswordFitsUserConfig(line)) {
            error = "the password is too long for UserConfig.ini: at most " +
                    std::to_string(paramset::commconfig::MaxMarkedPlainBytes()) +
                    " bytes in code page 936";
            return false;
        }
        c.password = line;
    }
    return true;
}

// `missing` says why the fields are the store's defaults (no file, no such
// section), so that a mistyped section does not pass for a record; empty when
// the file holds the record.
void printRecord(CommandContext &ctx, const ProxyOptions &o, const TProxyInfor &r,
                 const std::string &missing = {}) {
    const bool stored = missing.empty();
    std::string where = o.file.empty() ? paramset::host::ProxyIniFile() : o.file;
    if (ctx.json) {
        ctx.out << "{\"file\":" << jsonQuoted(where) << ",\"section\":" << jsonQuoted(o.section)
                << ",\"enable\":" << (r.enable ? "true" : "false")
                << ",\"mode\":" << jsonQuoted(ProxyModeName(r.mode))
                << ",\"server\":" << jsonQuoted(r.server) << ",\"port\":" << r.port
                << ",\"author\":" << (r.author ? "true" : "false")
                << ",\"user\":" << jsonQuoted(r.user)
                << ",\"passwordSet\":" << (r.password.empty() ? "false" : "true")
                << ",\"stored\":" << (stored ? "true" : "false") << "}\n";
        return;
    }
    ctx.out << "[" << printable(o.section) << "] of " << printable(where) << "\n";
    if (!stored)
        ctx.out << "  (" << missing << ": the defaults)\n";
    ctx.out << "  enabled:  " << (r.enable ? "yes" : "no") << "\n"
            << "  kind:     " << ProxyModeName(r.mode) << "\n"
            << "  server:   " << printable(r.server) << "\n"
            << "  port:     " << r.port << "\n"
            << "  login:    " << (r.author ? "yes" : "no") << "\n"
            << "  user:     " << printable(r.user) << "\n"
            << "  password: " << (r.password.empty() ? "(none)" : "(set, not shown)") << "\n";
}

int proxyShow(CommandContext &ctx) {
    ProxyOptions o;
    std::string error;
    if (!parseOptions(ctx.args, false, o, error))
        return usageError(ctx, "paramset: proxy show: " + error);
    // The store reads an unreadable file as the default record; shown here,
    // that would pass for what the file holds.
    const std::string path = o.file.empty() ? paramset::host::ProxyIniFile() : o.file;
    std::string missing;
    try {
        missing = missingProxyRecord(path, o.section);
    } catch (const std::exception &e) {
        return fail(ctx, std::string("paramset: proxy show: ") + e.what());
    }
    printRecord(ctx, o, paramset::commconfig::ReadProxyInfor(o.section, o.file), missing);
    return 0;
}

int proxySet(CommandContext &ctx) {
    ProxyOptions o;
    std::string error;
    TProxyChange change;
    if (!parseOptions(ctx.args, true, o, error) || !changeOf(o, change, error))
        return usageError(ctx, "paramset: proxy set: " + error);
    TProxyInfor written;
    try {
        // One locked read-modify-write of the record (and of UserConfig.ini):
        // a concurrent writer's change survives, and fields the store could
        // not read keep their bytes.
        written = paramset::commconfig::ChangeProxyInfor(change, o.section, o.file, o.userConfig);
    } catch (const std::exception &e) {
        return fail(ctx, std::string("paramset: proxy set: cannot write the proxy: ") + e.what(),
                    cli::kExitWriteFailed);
    }
    printRecord(ctx, o, written);
    return 0;
}

} // namespace

PARAMSET_COMMAND("proxy show", "[--section S] [--file F]",
                 "the proxy record as the store reads it (the password is never printed)",
                 proxyShow);
PARAMSET_COMMAND("proxy set",
                 "[--section S] [--file F] [--enable 0|1] [--mode http|socks4|socks5] "
                 "[--server HOST] [--port N] [--author 0|1] [--user U] "
                 "[--password-stdin | --clear-password] [--user-config]",
                 "changes the given fields of a proxy record and writes it; the password is "
                 "read from standard input; --user-config also writes UserConfig.ini [NetWork]",
                 proxySet, false,
                 "options:\n"
                 "  --section S        the record's section in proxy.ini (default NetWork)\n"
                 "  --file F           another proxy.ini than the installation's\n"
                 "  --enable 0|1       whether the proxy is used\n"
                 "  --mode K           http, socks4 or socks5\n"
                 "  --server HOST      the proxy's address\n"
                 "  --port N           its port, 1 to 65535\n"
                 "  --author 0|1       whether the proxy wants a user name and password\n"
                 "  --user U           that user name\n"
                 "  --password-stdin   read the password from the first line of standard\n"
                 "                     input (an empty line is refused)\n"
                 "  --clear-password   store no password\n"
                 "  --user-config      also write the record as the host's proxy, [NetWork]\n"
                 "                     of AppComs/Main/UserConfig.ini, in the same step\n"
                 "Fields not given keep what is stored.\n");

} // namespace paramsettool
