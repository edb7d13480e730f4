// rqtclienttoolapi.h: the functions of the cooperative-client tool library,
// as the module calls them. Shared with our stand-in for that library, so
// that both sides agree on every signature.
//
// A text argument is the address of a pointer to a caller's buffer of
// kRQTTextCapacity bytes holding a zero-terminated code page 936 parameter
// string; the library may rewrite the buffer in place.
#pragma once

#include <paramset.h>

#include <cstddef>
#include <cstdint>

#if defined(_WIN32) && !defined(_WIN64)
#define RQT_CALL __stdcall
#else
#define RQT_CALL
#endif

namespace paramset::connectivity {

// The tool library exchanges its texts in buffers of the module's own
// result capacity.
inline constexpr size_t kRQTTextCapacity = PARAMSET_RESULT_CAPACITY;

using RQTInitializeProc = int32_t(RQT_CALL *)(int32_t windowHandle, char **text);
using RQTHostInfoProc = int32_t(RQT_CALL *)(const char *address, int32_t port, char **text);
using RQTTextProc = const char *(RQT_CALL *)();
using RQTIntegerProc = int32_t(RQT_CALL *)();
// The entries the module looks up but never calls.
using RQTUnusedProc = void (*)();

} // namespace paramset::connectivity
