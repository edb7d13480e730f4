/* chostwindows.h: the C host's window system. Qt's interface is C++, so a
 * host written in C keeps its application and main window in a small C++
 * piece (chostwindows.cpp) and reaches it through these functions. A build
 * without windows has none (nowindows.c): chost_windows_open gives 0. */
#ifndef CHOSTWINDOWS_H
#define CHOSTWINDOWS_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Makes the Qt application and the host main window ("Tfrm_MainFrame",
 * where pages shown through the host land) and a shown container for the
 * docking exports: 1 on success, 0 where this build has no windows. */
int chost_windows_open(void);
uintptr_t chost_main_window(void); /* argument 1 of a window export */
void *chost_container(void);
/* Frees every window whose object name is `name` and says how many there
 * were that were not hidden. */
int chost_take_windows(const char *name);
/* Presses Escape on the modal window, through the window system, as soon as
 * one runs; gives up (and the export's run then fails the check) after
 * `limitMs`. */
void chost_close_modal_soon(int limitMs);
/* The object name of the modal window Escape last went to; "" for none. */
const char *chost_last_modal(void);
void chost_windows_close(void);

#ifdef __cplusplus
}
#endif

#endif
