// A channel document is outside input (anyone can write a channel file with
// the default key): loading it must log or merge, never crash, and every list
// of the model must keep its keys unique ignoring letter case.
#include "paramcenter/channelloader.h"
#include "platform/files.h"
#include "platform/inifile.h"

#include <tessel_control.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

using namespace paramset;
using namespace paramset::paramcenter;

namespace {

std::string home;

void removeHome() {
    TesselCloseInstallation();
    std::error_code ignored;
    std::filesystem::remove_all(home, ignored);
}

// The loader logs through the host; give it an installation of its own.
void openInstallation() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "channeldoc-fuzz-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        std::abort();
    home = pattern + "/";
    platform::writeFileAtomically(home + "Tessel.ini", "[MainFrame]\r\nCode=FZ\r\n");
    platform::writeFileAtomically(home + "SysConfig.ini",
                                  "[FunctionRights]\r\nUnusable=no,NO2\r\n");
    char message[512];
    if (TesselOpenInstallation(home.c_str(), message, sizeof message) != 0)
        std::abort();
    std::atexit(removeHome);
}

template <class List> void checkUnique(const List &list) {
    for (int i = 0; i < list.Count(); ++i)
        for (int j = i + 1; j < list.Count(); ++j)
            if (platform::equalsIgnoringCase(list.Items(i)->KeyOf(), list.Items(j)->KeyOf()))
                std::abort();
}

void checkModel(const TConfigChannelList &list) {
    checkUnique(list);
    for (const auto &channel : list) {
        checkUnique(channel->Menus);
        for (const auto &menu : channel->Menus)
            checkUnique(menu->SubMenus);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (home.empty())
        openInstallation();
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    TConfigChannelList list;
    // A second load merges into what the first left, as two files do.
    LoadChannelDocument("FZ", text, "fuzz.chn", "/fuzz/", list);
    LoadChannelDocument("F2", text, "fuzz.chn", "/fuzz/", list);
    checkModel(list);
    Prune(list);
    checkModel(list);
    for (const auto &channel : list)
        if (channel->Menus.Count() == 0)
            std::abort();
    // Remove the log the failures wrote, so that a long run does not fill the disk.
    std::error_code ignored;
    std::filesystem::remove(home + "log/Debug.log", ignored);
    return 0;
}
