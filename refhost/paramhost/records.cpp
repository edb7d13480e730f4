/*
 * Gathers the sub-application codes first, then looks each up; a missing main frame or record is
 * skipped, so the list holds no null pointers.
 */
#include "records.h"

#include <string>

namespace paramhost {

std::vector<const TesselSubAppInfo *> allRecords() {
    std::vector<const TesselSubAppInfo *> out;
    if (const TesselSubAppInfo *main = GetMainFrameInfo())
        out.push_back(main);
    std::vector<std::string> codes;
    GetALLSubAppCodeList(
        [](void *list, const char *code) {
            // Copies the text, so it outlasts the callback.
            static_cast<std::vector<std::string> *>(list)->emplace_back(code);
        },
        &codes);
    for (const std::string &code : codes)
        if (const TesselSubAppInfo *record = GetpSubAppInfo(code.c_str()))
            out.push_back(record);
    return out;
}

} // namespace paramhost
