// module.h: the settings module as the host program loads it: libparamset.so
// in the module folder (cli/layout.h), opened on first use and kept until the
// process ends.
#pragma once

#include <cstdint>
#include <string>

namespace paramhost {

// The three exports without a window: (unused value, reference to the
// caller's result buffer) -> 1 success, 0 failure.
using InitExport = uint8_t (*)(void *unused, char **resultBuffer);

// The module file paramhost loads.
std::string modulePath();

// An export of the module by name; nullptr with `error` set when the module
// cannot be loaded or has no such export. Loads the module on first use.
void *moduleExport(const char *name, std::string &error);

struct InitOutcome {
    bool called = false; // false: the module or the export was missing (see error)
    uint8_t flag = 0;    // what the export returned
    std::string text;    // the result buffer's parameter string, UTF-8
    std::string error;
};

// Calls `InitSubModelParameter`, `ReInitAppNetConfig` or `UpdateZVData` with
// a zero-filled result buffer of the agreed capacity.
InitOutcome callInitExport(const char *name);

} // namespace paramhost
