/* paramset.h: the exported functions of the settings module libparamset.
 *
 * Every function is called by the host on its user-interface thread, one at
 * a time. Strings are code page 936 and passed as a string reference: the
 * address of a variable that holds the address of a zero-terminated string.
 *
 * Result buffers. The three functions without a window write a parameter
 * string (name=value;... with "=" escaped as "&eq%" and ";" as "&lim%")
 * into the buffer the caller's string reference points at. Its size is not
 * passed: the agreed capacity is PARAMSET_RESULT_CAPACITY bytes, the
 * terminating zero included. A longer text is cut to fit, never inside a
 * character, and always terminated.
 *
 * Failures. No function ends or throws into the host. A window function
 * called before the host has its QApplication returns at once; an error
 * while a window is made or shown ends the call; either way the reason goes
 * to the host's debug log and to stderr. Bytes of a parameter string that are
 * not code page 936 read as "?" (the log says where). The functions without
 * a window report failures in their result buffer, and when called from
 * several threads at once they wait for each other. The module stays mapped
 * after dlclose, since the host's records keep objects it made.
 */
#ifndef PARAMSET_H
#define PARAMSET_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(_WIN32) && !defined(_WIN64)
#define PARAMSET_CALL __stdcall
#else
#define PARAMSET_CALL
#endif

#if defined(_WIN32)
#define PARAMSET_EXPORT __declspec(dllexport)
#else
#define PARAMSET_EXPORT __attribute__((visibility("default")))
#endif

#define PARAMSET_RESULT_CAPACITY 10240

/* Loads the communication configuration of the main frame and of every
 * sub-application into the host's records. 1 success, 0 failure; the buffer
 * always receives the result text (empty on success). */
PARAMSET_EXPORT uint8_t PARAMSET_CALL InitSubModelParameter(void *unused, char **resultBuffer);

/* As InitSubModelParameter, for the enabled sub-applications only. */
PARAMSET_EXPORT uint8_t PARAMSET_CALL ReInitAppNetConfig(void *unused, char **resultBuffer);

/* Runs the installation's database upgrade script on the host connection
 * "MainAppCon". 1 success (the buffer untouched), 0 failure with
 * "ResultMsgStr" in the buffer. */
PARAMSET_EXPORT uint8_t PARAMSET_CALL UpdateZVData(void *unused, char **resultBuffer);

/* Window functions. Argument 1 is the host application window's handle
 * (the toolkit's native window id); the module's windows are owned by it. */

/* The database settings dialog, modal. Arguments 2 and 3 are not read. */
PARAMSET_EXPORT void PARAMSET_CALL ShowFrmDBConfig(uintptr_t appHandle, uintptr_t unused,
                                                   char **unusedText);

/* The network settings page, handed to the host's ModuleFormShowProc with
 * hostValue and the parameter string. */
PARAMSET_EXPORT void PARAMSET_CALL ShowFrmNetConfig(uintptr_t appHandle, void *hostValue,
                                                    char **params);

/* The network settings page docked into `parent` (a widget), maximised.
 * Nine arguments; only the first two are read. */
PARAMSET_EXPORT void PARAMSET_CALL ShowFrmNetConfigEx(uintptr_t appHandle, void *parent,
                                                      uintptr_t a3, uintptr_t a4, uintptr_t a5,
                                                      uintptr_t a6, uintptr_t a7, uintptr_t a8,
                                                      uintptr_t a9);

/* The compact network settings dialog, modal. Arguments 2 and 3 are not
 * read. */
PARAMSET_EXPORT void PARAMSET_CALL ShowFrmNetConfigNew(uintptr_t appHandle, uintptr_t unused,
                                                       char **unusedText);

/* The compact network settings dialog docked into `parent` (a widget),
 * maximised. Nine arguments; only the first two are read. */
PARAMSET_EXPORT void PARAMSET_CALL ShowFrmNetConfigNewEx(uintptr_t appHandle, void *parent,
                                                         uintptr_t a3, uintptr_t a4, uintptr_t a5,
                                                         uintptr_t a6, uintptr_t a7, uintptr_t a8,
                                                         uintptr_t a9);

/* The run parameters page, handed to the host's ModuleFormShowProc with
 * hostValue and the parameter string. */
PARAMSET_EXPORT void PARAMSET_CALL ShowFrmSysRunParam(uintptr_t appHandle, void *hostValue,
                                                      char **params);

/* The run parameters page docked into `parent` (a widget), not maximised.
 * Nine arguments; only the first two are read. */
PARAMSET_EXPORT void PARAMSET_CALL ShowFrmSysRunParamCenter(uintptr_t appHandle, void *parent,
                                                            uintptr_t a3, uintptr_t a4,
                                                            uintptr_t a5, uintptr_t a6,
                                                            uintptr_t a7, uintptr_t a8,
                                                            uintptr_t a9);

/* The certificate page, handed to the host's ModuleFormShowProc. */
PARAMSET_EXPORT void PARAMSET_CALL ShowFrmCertConfig(uintptr_t appHandle, void *hostValue,
                                                     char **params);

/* The parameter centre, modal, owned by `owner` (a widget, or null for the
 * application window). `params` refers to a parameter string ("ConfigFuncCode"
 * opens one function alone); when the centre closes, its final parameter
 * string is written back there, cut to PARAMSET_RESULT_CAPACITY bytes with
 * its zero. */
PARAMSET_EXPORT void PARAMSET_CALL ShowFrmParamConfigCenter(uintptr_t appHandle, void *owner,
                                                            char **params);

#ifdef __cplusplus
}
#endif

#endif
