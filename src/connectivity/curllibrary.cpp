#include "connectivity/curllibrary.h"

#include "platform/dynlib.h"

namespace paramset::connectivity {

namespace {

struct Loaded {
    CurlLibrary table;
    std::string error; // empty when the table is complete and set up
};

Loaded *load() {
    auto *loaded = new Loaded; // for the rest of the process, as the library
    platform::DynamicLibrary *library =
        platform::DynamicLibrary::openForProcess(PARAMSET_LIBCURL_FILE, loaded->error);
    if (!library)
        return loaded;
    CurlLibrary &t = loaded->table;
    bool ok = true;
#define PARAMSET_CURL_BIND(name) ok = ok && library->bind(#name, t.name);
    PARAMSET_CURL_FUNCTIONS(PARAMSET_CURL_BIND)
#undef PARAMSET_CURL_BIND
    if (!ok)
        loaded->error = std::string(PARAMSET_LIBCURL_FILE) + ": " + library->error();
    // Process-wide set-up, once, before the first request of any thread. It
    // is never undone: a thread may still be inside a request at exit.
    else if (t.curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK)
        loaded->error = std::string(PARAMSET_LIBCURL_FILE) + ": curl_global_init failed";
    return loaded;
}

} // namespace

const CurlLibrary *loadCurlLibrary(std::string *error) {
    static const Loaded *loaded = load(); // thread-safe: tests start on several threads
    if (!loaded->error.empty()) {
        if (error)
            *error = "the HTTP library cannot be loaded: " + loaded->error;
        return nullptr;
    }
    return &loaded->table;
}

} // namespace paramset::connectivity
