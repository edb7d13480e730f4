// subapps: the host's records as libtessel read them, main frame first.
#include "commands.h"
#include "output.h"
#include "records.h"

#include <tessel.h>

#include <ostream>
#include <string>
#include <vector>

namespace paramhost {

namespace {

int listSubApps(CommandContext &context) {
    const auto all = allRecords();
    if (all.empty())
        return fail(context, "paramhost: the installation has no records");
    if (context.json) {
        JsonWriter json(context.out);
        json.beginObject().key("subapps").beginArray();
        for (size_t i = 0; i < all.size(); ++i) {
            const TesselSubAppInfo &r = *all[i];
            json.beginObject()
                .key("code")
                .value(r.Code)
                .key("displayName")
                .value(r.DisplayName)
                .key("folder")
                .value(r.Folder)
                .key("commFile")
                .value(r.CommFileName)
                .key("channelFile")
                .value(r.ChannelFileName)
                .key("flag")
                .value(static_cast<int32_t>(r.Flag))
                .key("enabled")
                .value(r.Enabled != 0)
                .key("mainFrame")
                .value(i == 0)
                .endObject();
        }
        json.endArray().endObject();
        return 0;
    }
    std::vector<std::vector<std::string>> rows;
    for (const TesselSubAppInfo *r : all)
        rows.push_back({r->Code, r->DisplayName, *r->Folder ? r->Folder : "-",
                        *r->CommFileName ? r->CommFileName : "-",
                        *r->ChannelFileName ? r->ChannelFileName : "-", std::to_string(r->Flag),
                        r->Enabled ? "yes" : "no"});
    printTable(context.out,
               {"CODE", "NAME", "FOLDER", "COMMFILE", "CHANNELFILE", "FLAG", "ENABLED"}, rows);
    return 0;
}

} // namespace

PARAMHOST_COMMAND("subapps", "", "list the main frame and every sub-application record",
                  listSubApps);

} // namespace paramhost
