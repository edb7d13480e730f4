// paramhost init|reinit|upgrade-db: the module's exports that work without a
// window, and what they left in the host's records.
#include "commands.h"
#include "module.h"
#include "output.h"
#include "records.h"
#include "resulttext.h"

#include "cli/loggedwarnings.h"

#include "platform/codec.h"
#include "platform/inifile.h"

#include <tessel.h>
#include <tessel_communi.h>

#include <array>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace paramhost {

namespace {

// The extension names the host knows; it asks for them by name.
const char *const kKnownExtensions[] = {"readonly"};

std::string message(const InitOutcome &r) { return resultValue(r.text, "ResultMsgStr"); }

std::string voName(const TesselValueObject *vo, int32_t index) {
    std::array<char, 1024> name{}; // 255 characters of up to four bytes
    VONameAt(vo, index, name.data(), static_cast<int32_t>(name.size()));
    return name.data();
}

// The host reads the module's objects through the shared interface only.
void printCommunications(CommandContext &ctx, const TesselSubAppInfo &record, bool &first) {
    // A record without CommInfo counts as having no communications, yet it still gets its heading
    // or its JSON object.
    const TesselValueObject *list = record.CommInfo;
    int32_t count = list ? VOCount(list) : 0;
    if (ctx.json) {
        // `first` belongs to runInit and is shared by the calls for all records, which is how the
        // comma between two record objects is placed. The object opened here is closed after the
        // loop.
        ctx.out << (first ? "" : ",") << "{\"code\":" << jsonQuoted(record.Code)
                << ",\"name\":" << jsonQuoted(record.DisplayName) << ",\"communications\":[";
        first = false;
    } else {
        ctx.out << printable(record.Code) << "  " << printable(record.DisplayName) << "  (" << count
                << (count == 1 ? " communication)\n" : " communications)\n");
    }
    for (int32_t i = 0; i < count; ++i) {
        std::string entryName = voName(list, i);
        // Objects are fetched by name, not by index, so the name at position i has to be read
        // first. The cast relies on CommInfo holding TCommuniConfig objects.
        auto *c = static_cast<TCommuniConfig *>(VOGetObject(list, entryName.c_str(), nullptr));
        if (!c)
            continue;
        if (ctx.json) {
            ctx.out << (i ? "," : "") << "{\"name\":" << jsonQuoted(c->GetName())
                    << ",\"describe\":" << jsonQuoted(c->GetDescribe())
                    << ",\"timeout\":" << c->GetTimeout() << ",\"servers\":[";
            for (int32_t s = 0; s < c->GetServerCount(); ++s) {
                TCommuniServer *server = c->GetServer(s);
                ctx.out << (s ? "," : "") << "{\"address\":" << jsonQuoted(server->address)
                        << ",\"port\":" << server->port
                        << ",\"action\":" << jsonQuoted(server->action) << "}";
            }
            ctx.out << "],\"ext\":{";
            // Extensions without a value are left out, so the loop position cannot decide the
            // comma; the flag drops only once one has been written.
            bool firstExt = true;
            for (const char *ext : kKnownExtensions) {
                std::string v = c->GetExtValue(ext);
                if (v.empty())
                    continue;
                ctx.out << (firstExt ? "" : ",") << jsonQuoted(ext) << ":" << jsonQuoted(v);
                firstExt = false;
            }
            ctx.out << "}}";
            continue;
        }
        ctx.out << "  " << printable(c->GetName());
        if (!c->GetDescribe().empty())
            ctx.out << "  " << printable(c->GetDescribe());
        // In text the extensions stay on the communication's own line, for example "[readonly=1]",
        // and the servers follow on indented lines of their own, so this loop has to run before
        // the line break.
        for (const char *ext : kKnownExtensions) {
            std::string v = c->GetExtValue(ext);
            if (!v.empty())
                ctx.out << "  [" << ext << "=" << printable(v) << "]";
        }
        ctx.out << "\n";
        for (int32_t s = 0; s < c->GetServerCount(); ++s) {
            TCommuniServer *server = c->GetServer(s);
            ctx.out << "    " << printable(server->address) << ":" << server->port;
            if (!server->action.empty())
                ctx.out << "  " << printable(server->action);
            ctx.out << "\n";
        }
    }
    if (ctx.json)
        ctx.out << "]}";
}

int runInit(CommandContext &ctx, const char *exportName) {
    // The export succeeds whatever files it could not load; what it logged
    // says which and why.
    const cli::LoggedWarnings logged;
    InitOutcome r = callInitExport(exportName);
    if (!r.called)
        return fail(ctx, "paramhost: " + r.error);
    const std::vector<std::string> warnings = logged.lines();
    cli::printWarnings(ctx, "paramhost", warnings);
    if (ctx.json) {
        ctx.out << "{\"export\":" << jsonQuoted(exportName) << ",\"flag\":" << int(r.flag)
                << ",\"message\":" << jsonQuoted(message(r)) << ",\"warnings\":[";
        for (size_t i = 0; i < warnings.size(); ++i)
            ctx.out << (i ? "," : "") << jsonQuoted(warnings[i]);
        ctx.out << "],\"records\":[";
    } else {
        ctx.out << exportName << ": flag " << int(r.flag);
        if (!message(r).empty())
            ctx.out << ", " << printable(message(r));
        ctx.out << "\n\n";
    }
    bool first = true;
    for (const TesselSubAppInfo *record : allRecords())
        printCommunications(ctx, *record, first);
    if (ctx.json)
        ctx.out << "]}\n";
    // The document above already tells the flag.
    if (r.flag != 1)
        return cli::failAfterOutput(
            ctx, "paramhost: " + std::string(exportName) + " failed: " + message(r),
            cli::kExitFailed);
    return 0;
}

int init(CommandContext &ctx) { return runInit(ctx, "InitSubModelParameter"); }
int reinit(CommandContext &ctx) { return runInit(ctx, "ReInitAppNetConfig"); }

// The installation's upgrade script (refhost/README.md): one section a
// database type, every non-empty value a statement, run in order. A
// statement that is not code page 936 is listed as far as it decodes: the
// export runs the others and reports that one.
std::vector<std::string> upgradeStatements(const std::string &script, const std::string &type) {
    std::vector<std::string> statements;
    paramset::platform::IniFile(script).forEachStoredValue(
        type, [&](std::string_view, std::string_view value) {
            std::vector<size_t> undecoded;
            if (!value.empty())
                statements.push_back(paramset::platform::fromCp936Leniently(value, undecoded));
        });
    return statements;
}

std::string upgradeScript(const std::string &home) {
    return home + (home.empty() || home.back() != '/' ? "/" : "") + "AppComs/DB/MainDBUpScript.ini";
}

int upgradeDb(CommandContext &ctx) {
    std::array<char, 1024> note{}, type{};
    GetDBType("MainAppCon", note.data(), int32_t(note.size()), type.data(), int32_t(type.size()));
    const std::string script = upgradeScript(ctx.home);
    const std::vector<std::string> statements = upgradeStatements(script, type.data());
    InitOutcome r = callInitExport("UpdateZVData");
    if (!r.called)
        return fail(ctx, "paramhost: " + r.error);
    if (ctx.json) {
        ctx.out << "{\"flag\":" << int(r.flag) << ",\"message\":" << jsonQuoted(message(r))
                << ",\"script\":" << jsonQuoted(script)
                << ",\"databaseType\":" << jsonQuoted(type.data()) << ",\"statements\":[";
        for (size_t i = 0; i < statements.size(); ++i)
            ctx.out << (i ? "," : "") << jsonQuoted(statements[i]);
        ctx.out << "]}\n";
    } else {
        ctx.out << "UpdateZVData: flag " << int(r.flag);
        if (!message(r).empty())
            ctx.out << ", " << printable(message(r));
        ctx.out << "\nscript " << script << " [" << type.data() << "]: " << statements.size()
                << " statements\n";
        for (const std::string &s : statements)
            ctx.out << "  " << printable(s) << "\n";
    }
    if (r.flag != 1)
        return cli::failAfterOutput(ctx, "paramhost: UpdateZVData failed: " + message(r),
                                    cli::kExitFailed);
    return 0;
}

} // namespace

PARAMHOST_COMMAND("init", "", "runs InitSubModelParameter and prints every record's communications",
                  init);
PARAMHOST_COMMAND("reinit", "", "runs ReInitAppNetConfig (main frame and enabled sub-applications)",
                  reinit);
PARAMHOST_COMMAND("upgrade-db", "",
                  "runs UpdateZVData: the installation's upgrade script on MainAppCon", upgradeDb);

} // namespace paramhost
