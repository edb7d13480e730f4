/* tessel_messages.h: the numbers of the window messages between the host's
 * main window, the settings windows and the pages the parameter centre
 * hosts. They are the host's: the module and every page library take them
 * from here. */
#ifndef TESSEL_MESSAGES_H
#define TESSEL_MESSAGES_H

#include <cstdint>

/* To the host main window. */
inline constexpr uint32_t WM_MAINFRAMEHELP = 0x510;
inline constexpr uint32_t WM_RUNINMAINTHREAD = 0x556;
/* Copy-data codes to the host main window. */
inline constexpr uint32_t CD_PAGEDESTROYED = 1302;
inline constexpr uint32_t CD_PAGESIZE = 1329;

/* To a settings page or dialog. */
inline constexpr uint32_t WM_PAGECLOSE = 0x500;
inline constexpr uint32_t WM_SKINCHANGED = 0x517;
inline constexpr uint32_t WM_PAGEHOOK = 0x536;
inline constexpr uint32_t WM_PAGEOWNER = 0x537;

/* A hosted page closes a single-function parameter centre with this. */
inline constexpr uint32_t WM_CLOSECENTER = 0x800;

#endif
