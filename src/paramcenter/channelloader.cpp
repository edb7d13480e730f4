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
std::string iconValue(const xmlNode *element, const char *name) {
    std::string icon = value(element, name);
    platform::makeNativePath(icon);
    return icon;
}

void describeIcons(TEntryIcons &icons, const std::shared_ptr<TChannelSource> &source,
                   const xmlNode *element) {
    const TChannelSource::Span focus = source->Keep(iconValue(element, "ICONFOCUS"));
    const TChannelSource::Span normal = source->Keep(iconValue(element, "ICONNORMAL"));
    icons.Assign(source, focus, normal);
}

void logHostMessage(int32_t number, const char *reason, const std::string &path,
                    const std::string *cause) {
    std::string text = host::GetMsg(number, std::string(reason) + '\x01' + path);
    if (cause)
        text += "\n原因：" + *cause;
    host::WriteDebugLog(text);
}

void loadChannels(const xmlNode *chanels, const std::shared_ptr<TChannelSource> &source,
                  TConfigChannelList &list) {
    for (const xmlNode *node = chanels->children; node; node = node->next) {
        if (!isElementNamed(node, "CHANEL", true))
            continue;
        const std::string id = value(node, "ID");
        if (id.empty())
            continue;
        TConfigChannel *channel = list.FindOrAdd(id);
        describeIcons(channel->Icons, source, node);
        channel->DisplayName = value(node, "DISPLAYNAME");
    }
}

void loadMenus(const xmlNode *menues, const std::shared_ptr<TChannelSource> &source,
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
        describeIcons(entry->Icons, source, node);
        entry->DisplayName = value(node, "DISPLAYNAME");
    }
}

bool usable(const TChannelMenu &menu) {
    return host::CheckFunctionCanUse(host::FetchHeadstrTrim(menu.Code, "^"));
}

std::unique_ptr<TConfigChannelList> &processList() {
    static std::unique_ptr<TConfigChannelList> list;
    return list;
}

} // namespace

bool LoadChannelDocument(const std::string &appCode, std::string_view plaintext,
                         const std::string &path, const std::string &folder,
                         TConfigChannelList &list) {
    std::string parseError;
    // The declared encoding is honoured (channel files are GB2312 or GBK);
    // nothing is fetched or printed, and a document that declares entities
    // is refused like a malformed one. The tree is only read.
    commconfig::XmlDocPtr doc = commconfig::parseXmlDocument(plaintext, path, &parseError,
                                                             commconfig::XmlTreeUse::ReadOnly);
    if (!doc)
        logHostMessage(kMsgReadFailed, kReasonRaised, path, &parseError);
    const xmlNode *root = commconfig::documentElement(doc.get());
    if (!root) {
        logHostMessage(kMsgReadFailed, kReasonNoRoot, path, nullptr);
        return false;
    }
    try {
        const auto source = std::make_shared<TChannelSource>(appCode, folder);
        if (const xmlNode *chanels = firstChildNamed(root, "CHANELS"))
            loadChannels(chanels, source, list);
        if (const xmlNode *menues = firstChildNamed(root, "MENUES"))
            loadMenus(menues, source, list);
        source->FitValues();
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

void LoadAllChannelFiles(TConfigChannelList &list) {
    list.Clear();
    std::vector<std::string> codes = host::GetEnabledSubAppCodeList();
    codes.insert(codes.begin(), host::gsBaseAppCode());
    for (const std::string &code : codes) {
        const host::SubAppInfo *info = host::GetpSubAppInfo(code);
        if (!info) {
            // No record, no file name: nothing to load for this code.
            host::WriteDebugLog("参数设置配置文件：应用[" + code + "]没有信息记录，跳过。");
            continue;
        }
        const std::string folder = host::GetSubAppPath(code);
        LoadChannelFile(code, folder + platform::nativePath(info->ChannelFileName), folder, list);
    }
}

// Removals happen after the pass that decided them (RemoveIf), so no entry
// is skipped.
void Prune(TConfigChannelList &list) {
    for (const auto &channel : list) {
        channel->Menus.RemoveIf([](TChannelMenu &menu) {
            if (menu.SubMenus.Count() == 0)
                return !usable(menu);
            menu.SubMenus.RemoveIf([](const TChannelMenu &sub) { return !usable(sub); });
            return menu.SubMenus.Count() == 0;
        });
    }
    list.RemoveIf([](const TConfigChannel &channel) { return channel.Menus.Count() == 0; });
}

const TConfigChannelList &GetConfigChannelList() {
    std::unique_ptr<TConfigChannelList> &list = processList();
    if (!list) {
        list = std::make_unique<TConfigChannelList>();
        LoadAllChannelFiles(*list);
        Prune(*list);
    }
    return *list;
}

void FreeConfigChannelList() { processList().reset(); }

bool FindConfigChannel(const std::string &id, TConfigChannel *&channel) {
    return GetConfigChannelList().Find(id, channel);
}

} // namespace paramset::paramcenter
