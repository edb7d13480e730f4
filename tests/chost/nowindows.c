/* The C host's window system in a build without windows: there is none. */
#include "chostwindows.h"

#include <stddef.h>

int chost_windows_open(void) { return 0; }
uintptr_t chost_main_window(void) { return 0; }
void *chost_container(void) { return NULL; }
int chost_take_windows(const char *name) { return (void)name, 0; }
void chost_close_modal_soon(int limitMs) { (void)limitMs; }
const char *chost_last_modal(void) { return ""; }
void chost_windows_close(void) {}
