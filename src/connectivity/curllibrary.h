// curllibrary.h: libcurl, loaded by the first server test, so that a host
// that loads the module but never tests a server does not map libcurl and
// the two dozen libraries it brings. Its types come from its header as
// usual; its functions are called through this table.
#pragma once

#include <curl/curl.h>

#include <string>

namespace paramset::connectivity {

#define PARAMSET_CURL_FUNCTIONS(X)                                                                 \
    X(curl_global_init)                                                                            \
    X(curl_easy_init)                                                                              \
    X(curl_easy_cleanup)                                                                           \
    X(curl_easy_reset)                                                                             \
    X(curl_easy_setopt)                                                                            \
    X(curl_easy_perform)                                                                           \
    X(curl_easy_getinfo)                                                                           \
    X(curl_easy_strerror)

struct CurlLibrary {
#define PARAMSET_CURL_SLOT(name) decltype(&::name) name = nullptr;
    PARAMSET_CURL_FUNCTIONS(PARAMSET_CURL_SLOT)
#undef PARAMSET_CURL_SLOT
};

// The library, loaded and set up (curl_global_init) on the first call, for
// the rest of the process; nullptr with `error` set when it cannot be.
const CurlLibrary *loadCurlLibrary(std::string *error = nullptr);

} // namespace paramset::connectivity
