// framemessages.h: the window messages the frames exchange with the host's
// main window and accept on their own windows. Their numbers are the host's.
#pragma once

#include <cstdint>

namespace paramset::dialogs {

// To the host main window.
constexpr uint32_t WM_MAINFRAMEHELP = 0x510;
constexpr uint32_t WM_RUNINMAINTHREAD = 0x556;
// Copy-data codes to the host main window.
constexpr uint32_t CD_PAGEDESTROYED = 1302;
constexpr uint32_t CD_PAGESIZE = 1329;

// To a frame.
constexpr uint32_t WM_PAGECLOSE = 0x500;
constexpr uint32_t WM_SKINCHANGED = 0x517;
constexpr uint32_t WM_PAGEHOOK = 0x536;
constexpr uint32_t WM_PAGEOWNER = 0x537;

} // namespace paramset::dialogs
