// channelloader.h: building the channel model from the channel files of the
// base application and of every enabled sub-application.
//
// A channel document's root may have any name; under it the first "CHANELS"
// holds "CHANEL" elements (ID, ICONFOCUS, ICONNORMAL, DISPLAYNAME) and the
// first "MENUES" holds "MENUE" elements (CHANELID, CODE, PARENTCODE,
// ICONFOCUS, ICONNORMAL, DISPLAYNAME). The values are child elements, read
// through the host (host::GetStringNode). Icons are relative to the folder of
// the application that owns the file.
//
// Failures never reach the user: they go to the host's debug log and the
// file concerned is skipped. That includes a plaintext that is not a
// well-formed document, so that one bad file (a wrong key, say) does not
// hide the channels of every other application.
#pragma once

#include "paramcenter/channelmodel.h"

#include <string>
#include <string_view>

namespace paramset::paramcenter {

// Clears the list, then loads the base application's file and those of the
// enabled sub-applications, in host order. A file that fails does not stop
// the others.
void LoadAllChannelFiles(TConfigChannelList &list);

// True when the file is absent or was loaded; false when it could not be
// decrypted or parsed (logged). What an interrupted file added stays.
bool LoadChannelFile(const std::string &appCode, const std::string &path, const std::string &folder,
                     TConfigChannelList &list);

// The part of LoadChannelFile after decryption: merges one document's
// channels and menus into the list. `path` only names the file in the log.
bool LoadChannelDocument(const std::string &appCode, std::string_view plaintext,
                         const std::string &path, const std::string &folder,
                         TConfigChannelList &list);

// Removes the menus whose functions the host does not let this user run,
// the top-level menus left without sub-menus, then the channels left without
// menus.
void Prune(TConfigChannelList &list);

// The process-wide model, loaded and pruned on first use and kept until
// FreeConfigChannelList; nothing else is kept, so a rebuild decrypts and
// parses every file again and sees every change.
const TConfigChannelList &GetConfigChannelList();
// Drops the model, so that the next GetConfigChannelList loads every file again.
void FreeConfigChannelList();
bool FindConfigChannel(const std::string &id, TConfigChannel *&channel);

} // namespace paramset::paramcenter
