#include "paramcenter/channelloader.h"

#include "host/hostlib.h"
#include "paramcenter/channelkey.h"
#include "platform/asciitext.h"
#include "platform/files.h"

#include "commconfig/xmldocument.h"

#include <libxml/tree.h>

#include <cstring>
#include <exception>
#include <memory>
#include <optional>
#include <vector>

namespace paramset::paramcenter {

namespace {

// Host message numbers and their first parameter: the file could not be
// read as a document / has no root element / failed while being walked.
constexpr int32_t kMsgReadFailed = 101024;
constexpr int32_t kMsgWalkFailed = 101026;
constexpr const char *kReasonRaised = "70017016";
constexpr const char *kReasonNoRoot = "70017017";

// A node's name as the document spells it: an element with a namespace
// prefix is named "prefix:name" and so never matches a plain name.
bool isElementNamed(const xmlNode *node, const char *name, bool ignoreCase) {
    if (node->type != XML_ELEMENT_NODE || (node->ns && node->ns->prefix))
        return false;
    const char *own = reinterpret_cast<const char *>(node->name);
    return ignoreCase ? platform::equalsIgnoringCase(own, name) : std::strcmp(own, name) == 0;
}

const xmlNode *firstChildNamed(const xmlNode *parent, const char *name) {
    for (const xmlNode *child = parent->children; child; child = child->next)
        if (isElementNamed(child, name, false))
            return child;
    return nullptr;
}

std::string value(const xmlNode *element, const char *name) {
    return host::GetStringNode(element, name, 0);
}

// Icons are relative to the application's folder, appended as they stand;
// only their separators become this platform's.
std::string iconPath(const std::string &folder, const xmlNode *element, const char *name) {
    return folder + platform::nativePath(value(element, name));
}

void logHostMessage(int32_t number, const char *reason, const std::string &path,
                    const std::string *cause) {
    std::string text = host::GetMsg(number, std::string(reason) + '\x01' + path);
    if (cause)
        text += "\n原因：" + *cause;
    host::WriteDebugLog(text);
}

void loadChannels(const xmlNode *chanels, const std::string &folder, TConfigChannelList &list) {
    for (const xmlNode *node = chanels->children; node; node = node->next) {
        if (!isElementNamed(node, "CHANEL", true))
            continue;
        const std::string id = value(node, "ID");
        if (id.empty())
            continue;
        TConfigChannel *channel = list.FindOrAdd(id);
        channel->IconFocus = iconPath(folder, node, "ICONFOCUS");
        channel->IconNormal = iconPath(folder, node, "ICONNORMAL");
        channel->DisplayName = value(node, "DISPLAYNAME");
    }
}

void loadMenus(const xmlNode *menues, const std::string &appCode, const std::string &folder,
               TConfigChannelList &list) {
    for (const xmlNode *node = menues->children; node; node = node->next) {
        if (!isElementNamed(node, "MENUE", true))
            continue;
        const std::string channelId = value(node, "CHANELID");
        const std::string code = value(node, "CODE");
        std::string parentCode = value(node, "PARENTCODE");
        if (channelId.empty() || code.empty())
            continue;
        TConfigChannel *channel = list.FindOrAdd(channelId);
        if (parentCode.empty())
            parentCode = code;
        TChannelMenu *entry = channel->Menus.FindOrAdd(parentCode);
        // Exact here although the lists compare ignoring case: a parent code
        // that differs only in case still files the entry as a sub-menu.
        if (parentCode != code)
            entry = entry->SubMenus.FindOrAdd(code);
        entry->Code = code;
        entry->AppCode = appCode;
        entry->IconFocus = iconPath(folder, node, "ICONFOCUS");
        entry->IconNormal = iconPath(folder, node, "ICONNORMAL");
        entry->DisplayName = value(node, "DISPLAYNAME");
    }
}

bool usable(const TChannelMenu &menu) {
    return host::CheckFunctionCanUse(host::FetchHeadstrTrim(menu.Code, "^"));
}

// What the host says of every function the list offers, in the order of
// the list: a top-level menu without sub-menus, else each of its sub-menus.
std::vector<bool> usableFunctions(const TConfigChannelList &list) {
    std::vector<bool> verdicts;
    for (const auto &channel : list)
        for (const auto &menu : channel->Menus) {
            if (menu->SubMenus.Count() == 0)
                verdicts.push_back(usable(*menu));
            for (const auto &sub : menu->SubMenus)
                verdicts.push_back(usable(*sub));
        }
    return verdicts;
}

// Removes the functions the verdicts reject, the top-level menus left
// without sub-menus, then the channels left without menus.
void removeUnusable(TConfigChannelList &list, const std::vector<bool> &verdicts) {
    size_t next = 0;
    const auto rejected = [&] { return !verdicts.at(next++); };
    for (const auto &channel : list) {
        channel->Menus.RemoveIf([&](TChannelMenu &menu) {
            if (menu.SubMenus.Count() == 0)
                return rejected();
            menu.SubMenus.RemoveIf([&](const TChannelMenu &) { return rejected(); });
            return menu.SubMenus.Count() == 0;
        });
    }
    list.RemoveIf([](const TConfigChannel &channel) { return channel.Menus.Count() == 0; });
}

std::shared_ptr<const TConfigChannelList> &processList() {
    static std::shared_ptr<const TConfigChannelList> list;
    return list;
}

// Where one application's channel file lives.
struct ChannelSource {
    std::string code, path, folder;
    bool operator==(const ChannelSource &) const = default;
};

std::vector<ChannelSource> channelSources() {
    std::vector<std::string> codes = host::GetEnabledSubAppCodeList();
    codes.insert(codes.begin(), host::gsBaseAppCode());
    std::vector<ChannelSource> sources;
    sources.reserve(codes.size());
    for (std::string &code : codes) {
        const host::SubAppInfo *info = host::GetpSubAppInfo(code);
        if (!info) {
            // No record, no file name: nothing to load for this code.
            host::WriteDebugLog("参数设置配置文件：应用[" + code + "]没有信息记录，跳过。");
            continue;
        }
        std::string folder = host::GetSubAppPath(code);
        std::string path = folder + platform::nativePath(info->ChannelFileName);
        sources.push_back({std::move(code), std::move(path), std::move(folder)});
    }
    return sources;
}

bool loadSources(const std::vector<ChannelSource> &sources, TConfigChannelList &list) {
    list.Clear();
    bool clean = true;
    for (const ChannelSource &source : sources)
        clean = LoadChannelFile(source.code, source.path, source.folder, list) && clean;
    return clean;
}

// What every file held when the process-wide list was last loaded. The
// centre drops and rebuilds the list each time it fills its channel bar;
// decrypting and parsing the same bytes again made most of its opening.
struct ChannelFilesSeen {
    std::string key;
    std::vector<ChannelSource> sources;
    std::vector<std::optional<std::string>> containers; // none: no file there
    bool operator==(const ChannelFilesSeen &) const = default;
};

// The bytes each source holds now; none when one cannot be read, which
// only a load of its own may report.
std::optional<ChannelFilesSeen> channelFilesNow(const std::vector<ChannelSource> &sources) {
    ChannelFilesSeen seen;
    try {
        seen.key = ChannelFileKey();
    } catch (const std::exception &) {
        return std::nullopt;
    }
    seen.containers.reserve(sources.size());
    for (const ChannelSource &source : sources) {
        if (!platform::fileExists(source.path)) {
            seen.containers.emplace_back();
            continue;
        }
        // What the decryption reads: the path trimmed.
        std::optional<std::string> bytes = platform::readFile(platform::trimmed(source.path));
        if (!bytes)
            return std::nullopt;
        seen.containers.push_back(std::move(bytes));
    }
    seen.sources = sources;
    return seen;
}

void copyMenus(const TChannelMenuList &from, TChannelMenuList &to) {
    for (const auto &menu : from) {
        TChannelMenu *copy = to.FindOrAdd(menu->Key);
        copy->Code = menu->Code;
        copy->AppCode = menu->AppCode;
        copy->IconFocus = menu->IconFocus;
        copy->IconNormal = menu->IconNormal;
        copy->DisplayName = menu->DisplayName;
        copyMenus(menu->SubMenus, copy->SubMenus);
    }
}

void copyChannels(const TConfigChannelList &from, TConfigChannelList &to) {
    for (const auto &channel : from) {
        TConfigChannel *copy = to.FindOrAdd(channel->ID);
        copy->IconFocus = channel->IconFocus;
        copy->IconNormal = channel->IconNormal;
        copy->DisplayName = channel->DisplayName;
        copyMenus(channel->Menus, copy->Menus);
    }
}

// The last clean load (every file absent or loaded without a word in the
// log, so that a failing file is logged again at every rebuild), and the
// list pruned from it under the host's last verdicts. The host is asked
// about every function at every rebuild; while neither the files nor its
// answers change, the same pruned list serves again.
struct LoadedChannelFiles {
    ChannelFilesSeen seen;
    TConfigChannelList loaded;
    std::vector<bool> verdicts;
    std::shared_ptr<const TConfigChannelList> pruned;
};

std::unique_ptr<LoadedChannelFiles> &lastLoad() {
    static std::unique_ptr<LoadedChannelFiles> last;
    return last;
}

std::shared_ptr<const TConfigChannelList> pruned(const TConfigChannelList &loaded,
                                                 const std::vector<bool> &verdicts) {
    auto list = std::make_shared<TConfigChannelList>();
    copyChannels(loaded, *list);
    removeUnusable(*list, verdicts);
    return list;
}

// LoadAllChannelFiles and Prune, reusing the last load while the key, the
// applications and every file's bytes are unchanged.
std::shared_ptr<const TConfigChannelList> loadAndPrune() {
    const std::vector<ChannelSource> sources = channelSources();
    std::unique_ptr<LoadedChannelFiles> &last = lastLoad();
    std::optional<ChannelFilesSeen> now = channelFilesNow(sources);
    if (!now || !last || !(last->seen == *now)) {
        last.reset();
        auto list = std::make_shared<TConfigChannelList>();
        // The bytes were read before loading: a file that changes in
        // between differs from them next time and is loaded again.
        if (!loadSources(sources, *list) || !now) {
            Prune(*list);
            return list;
        }
        last = std::make_unique<LoadedChannelFiles>();
        last->seen = std::move(*now);
        copyChannels(*list, last->loaded);
    }
    std::vector<bool> verdicts = usableFunctions(last->loaded);
    if (!last->pruned || verdicts != last->verdicts) {
        last->pruned = pruned(last->loaded, verdicts);
        last->verdicts = std::move(verdicts);
    }
    return last->pruned;
}

} // namespace

bool LoadChannelDocument(const std::string &appCode, std::string_view plaintext,
                         const std::string &path, const std::string &folder,
                         TConfigChannelList &list) {
    std::string parseError;
    // The declared encoding is honoured (channel files are GB2312 or GBK);
    // nothing is fetched or printed, and a document that declares entities
    // is refused like a malformed one.
    commconfig::XmlDocPtr doc = commconfig::parseXmlDocument(plaintext, path, &parseError);
    if (!doc)
        logHostMessage(kMsgReadFailed, kReasonRaised, path, &parseError);
    const xmlNode *root = commconfig::documentElement(doc.get());
    if (!root) {
        logHostMessage(kMsgReadFailed, kReasonNoRoot, path, nullptr);
        return false;
    }
    try {
        if (const xmlNode *chanels = firstChildNamed(root, "CHANELS"))
            loadChannels(chanels, folder, list);
        if (const xmlNode *menues = firstChildNamed(root, "MENUES"))
            loadMenus(menues, appCode, folder, list);
    } catch (const std::exception &e) {
        const std::string cause = e.what();
        logHostMessage(kMsgWalkFailed, kReasonRaised, path, &cause);
        return false;
    }
    return true;
}

bool LoadChannelFile(const std::string &appCode, const std::string &path, const std::string &folder,
                     TConfigChannelList &list) {
    if (!platform::fileExists(path))
        return true;
    std::string plain, message;
    if (DecryptConfigFile(path, plain, message) != 1) {
        host::WriteDebugLog("解密参数设置配置文件[" + path + "]出错：Error [" + message + "]");
        return false;
    }
    return LoadChannelDocument(appCode, plain, path, folder, list);
}

void LoadAllChannelFiles(TConfigChannelList &list) { loadSources(channelSources(), list); }

void Prune(TConfigChannelList &list) { removeUnusable(list, usableFunctions(list)); }

const TConfigChannelList &GetConfigChannelList() {
    std::shared_ptr<const TConfigChannelList> &list = processList();
    if (!list)
        list = loadAndPrune();
    return *list;
}

void FreeConfigChannelList() { processList().reset(); }

bool FindConfigChannel(const std::string &id, TConfigChannel *&channel) {
    return GetConfigChannelList().Find(id, channel);
}

} // namespace paramset::paramcenter
