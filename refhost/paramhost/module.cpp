#include "module.h"

#include "commands.h"

#include "platform/codec.h"
#include "platform/dynlib.h"

#include <paramset.h>

#include <vector>

namespace paramhost {

namespace {

using paramset::platform::DynamicLibrary;

// Never unloaded: the host's records keep objects whose destroy procedures
// and virtual tables live in the module, and Qt keeps the module's meta
// objects, until the very end of the process.
DynamicLibrary *loadedModule(std::string &error) {
    static DynamicLibrary *module = nullptr;
    static std::string loadError;
    if (!module && loadError.empty()) {
        auto *candidate = new DynamicLibrary;
        if (candidate->open(modulePath())) {
            module = candidate;
        } else {
            loadError = "cannot load the settings module: " + candidate->error();
            delete candidate;
        }
    }
    error = loadError;
    return module;
}

} // namespace

std::string modulePath() { return cli::moduleFolder() + DynamicLibrary::fileNameFor("paramset"); }

void *moduleExport(const char *name, std::string &error) {
    DynamicLibrary *module = loadedModule(error);
    if (!module)
        return nullptr;
    void *entry = module->entry(name);
    if (!entry)
        error = std::string("the settings module has no export ") + name;
    return entry;
}

InitOutcome callInitExport(const char *name) {
    InitOutcome outcome;
    auto function = reinterpret_cast<InitExport>(moduleExport(name, outcome.error));
    if (!function)
        return outcome;
    std::vector<char> buffer(PARAMSET_RESULT_CAPACITY, '\0');
    char *result = buffer.data();
    outcome.flag = function(nullptr, &result);
    outcome.called = true;
    buffer.back() = '\0'; // whatever the module did, the text ends in the buffer
    const std::string bytes = buffer.data();
    // The module speaks code page 936 across its exports.
    try {
        outcome.text = paramset::platform::fromCp936(bytes);
    } catch (const paramset::platform::CodecError &) {
        outcome.text = bytes;
        outcome.error = std::string(name) + " wrote a result that is not code page 936 text";
    }
    return outcome;
}

} // namespace paramhost
