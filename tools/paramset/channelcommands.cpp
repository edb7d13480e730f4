// channels, decrypt-channel: the channel model as the parameter centre gets
// it, and the plaintext of one channel file.
#include "commands.h"

#include "cli/loggedwarnings.h"

#include "paramcenter/channelkey.h"
#include "paramcenter/channelloader.h"
#include "platform/codec.h"

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace paramsettool {

namespace {

using paramset::paramcenter::TChannelMenu;
using paramset::paramcenter::TConfigChannel;
using paramset::paramcenter::TConfigChannelList;

void writeMenuJson(JsonWriter &json, const TChannelMenu &menu) {
    json.beginObject()
        .key("key")
        .value(menu.Key)
        .key("code")
        .value(menu.Code)
        .key("appCode")
        .value(menu.AppCode())
        .key("displayName")
        .value(menu.DisplayName)
        .key("iconNormal")
        .value(menu.IconNormal())
        .key("iconFocus")
        .value(menu.IconFocus())
        .key("subMenus")
        .beginArray();
    for (const auto &sub : menu.SubMenus)
        writeMenuJson(json, *sub);
    json.endArray().endObject();
}

void printMenu(std::ostream &out, const TChannelMenu &menu, const std::string &indent) {
    // A parent that only sub-menus named has no code or caption of its own.
    const std::string code = menu.Code.empty() ? "(" + menu.Key + ")" : menu.Code;
    out << indent << printable(code) << "  "
        << (menu.DisplayName.empty() ? "-" : printable(menu.DisplayName)) << "  ["
        << (menu.AppCode().empty() ? "-" : printable(menu.AppCode())) << "]\n"
        << indent << "    icon  " << printable(menu.IconNormal()) << "\n"
        << indent << "    focus " << printable(menu.IconFocus()) << "\n";
    for (const auto &sub : menu.SubMenus)
        printMenu(out, *sub, indent + "    ");
}

int listChannels(CommandContext &context) {
    if (!context.args.empty())
        return usageError(context, "paramset: channels takes no arguments");
    // As the centre does before it builds its channel bar: load everything
    // again. A file that cannot be loaded is skipped and logged: say so.
    const cli::LoggedWarnings logged;
    paramset::paramcenter::FreeConfigChannelList();
    const TConfigChannelList &list = paramset::paramcenter::GetConfigChannelList();
    const std::vector<std::string> warnings = logged.lines();
    cli::printWarnings(context, "paramset", warnings);
    if (context.json) {
        JsonWriter json(context.out);
        json.beginObject().key("warnings").beginArray();
        for (const std::string &warning : warnings)
            json.value(warning);
        json.endArray().key("channels").beginArray();
        for (const auto &channel : list) {
            json.beginObject()
                .key("id")
                .value(channel->ID)
                .key("displayName")
                .value(channel->DisplayName)
                .key("iconNormal")
                .value(channel->IconNormal())
                .key("iconFocus")
                .value(channel->IconFocus())
                .key("menus")
                .beginArray();
            for (const auto &menu : channel->Menus)
                writeMenuJson(json, *menu);
            json.endArray().endObject();
        }
        json.endArray().endObject();
    } else {
        if (list.Count() == 0)
            context.out << "no channels\n";
        for (const auto &channel : list) {
            context.out << printable(channel->ID) << "  " << printable(channel->DisplayName) << "\n"
                        << "    icon  " << printable(channel->IconNormal()) << "\n"
                        << "    focus " << printable(channel->IconFocus()) << "\n";
            for (const auto &menu : channel->Menus)
                printMenu(context.out, *menu, "  ");
        }
    }
    paramset::paramcenter::FreeConfigChannelList();
    return 0;
}

int decryptChannel(CommandContext &context) {
    if (context.args.size() != 1)
        return usageError(context, "paramset: decrypt-channel needs one FILE");
    std::string plain, message;
    const int result = paramset::paramcenter::DecryptConfigFile(context.args[0], plain, message);
    const std::string failure =
        "paramset: " + context.args[0] + ": " + (message.empty() ? "cannot be decrypted" : message);
    if (context.json) {
        JsonWriter json(context.out);
        json.beginObject().key("result").value(result).key("message").value(message);
        if (result == 1) {
            json.key("bytes").value(static_cast<int64_t>(plain.size())).key("plaintext");
            if (const std::optional<std::string> text = cli::documentText(plain))
                json.value(*text);
            else
                json.null();
        }
        json.key("exitCode").value(result == 1 ? cli::kExitSuccess : cli::kExitFailed).endObject();
        return result == 1 ? cli::kExitSuccess
                           : failAfterOutput(context, failure, cli::kExitFailed);
    }
    if (result != 1)
        return fail(context, failure);
    // A terminal gets the text in UTF-8 with its control characters escaped:
    // a channel file may carry sequences that rewrite the screen. A file or
    // a pipe gets the plaintext as it is, byte for byte, in the encoding it
    // declares.
    if (cli::isTerminal(context.out)) {
        context.out << printable(cli::documentText(plain).value_or(plain), true);
        return 0;
    }
    context.out.write(plain.data(), static_cast<std::streamsize>(plain.size()));
    return 0;
}

} // namespace

PARAMSET_COMMAND("channels", "",
                 "the parameter centre's channels, menus and sub-menus, as the channel files "
                 "give them",
                 listChannels);
PARAMSET_COMMAND("decrypt-channel", "FILE",
                 "the plaintext of a channel file under the installation's key", decryptChannel);

} // namespace paramsettool
