/*
 * Binds the XML library's functions at run time into one table that the whole process shares. The
 * first request runs load(), which records a full table or an error text; loadXmlLibrary reports a
 * failure as nullptr and a message, xmlLibrary as an exception.
 */
#include "xmllibrary.h"

#include "dynlib.h"

#include <stdexcept>

namespace paramset::platform {

namespace {

struct Loaded {
    XmlLibrary table;
    std::string error; // empty when the table is complete
};

Loaded *load() {
    auto *loaded = new Loaded; // for the rest of the process, as the library
    DynamicLibrary *library = DynamicLibrary::openForProcess(PARAMSET_LIBXML2_FILE, loaded->error);
    if (!library)
        return loaded;
    XmlLibrary &t = loaded->table;
    // After the first failed bind, the && chain skips the rest. A partly filled table is not
    // handed out, because the error text set below makes loadXmlLibrary return nullptr.
    bool ok = true;
#define PARAMSET_XML_BIND(name) ok = ok && library->bind(#name, t.name);
    PARAMSET_XML_FUNCTIONS(PARAMSET_XML_BIND)
#undef PARAMSET_XML_BIND
    ok = ok && library->bind("__xmlGenericError", t.genericError) &&
         library->bind("__xmlGenericErrorContext", t.genericErrorContext) &&
         library->bind("xmlFree", t.freeFunction);
    if (!ok)
        loaded->error = std::string(PARAMSET_LIBXML2_FILE) + ": " + library->error();
    return loaded;
}

} // namespace

const XmlLibrary *loadXmlLibrary(std::string *error) {
    // Initialised once, even when threads race to be first; a failure is remembered too and not
    // retried.
    static const Loaded *loaded = load();
    if (!loaded->error.empty()) {
        if (error)
            *error = "the XML library cannot be loaded: " + loaded->error;
        return nullptr;
    }
    return &loaded->table;
}

const XmlLibrary &xmlLibrary() {
    if (const XmlLibrary *library = loadXmlLibrary())
        return *library;
    std::string error;
    // Fetches the stored message without loading again.
    loadXmlLibrary(&error);
    throw std::runtime_error(error);
}

} // namespace paramset::platform
