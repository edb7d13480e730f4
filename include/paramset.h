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

#ifdef __cplusplus
}
#endif

#endif
