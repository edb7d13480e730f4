// Parameter strings come from the host and from files: any bytes must be
// handled, and a value set under a plain name must read back.
#include "host/paramstring.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

using namespace paramset::host;

namespace {

// Texts that no escaped value can tell apart from the escapes themselves.
bool holdsAnEscape(const std::string &value) {
    return value.find("&eq%") != std::string::npos || value.find("&lim%") != std::string::npos;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    // Input: text \0 name \0 value.
    std::string input(reinterpret_cast<const char *>(data), size);
    std::vector<std::string> parts;
    size_t pos = 0;
    for (int i = 0; i < 2; ++i) {
        size_t nul = input.find('\0', pos);
        if (nul == std::string::npos)
            break;
        parts.push_back(input.substr(pos, nul - pos));
        pos = nul + 1;
    }
    parts.push_back(input.substr(pos));
    parts.resize(3);
    const std::string &text = parts[0], &name = parts[1], &value = parts[2];

    (void)GetParamValue(text, name);
    (void)RemoveParam(text, name);
    std::vector<std::string> pieces;
    SplitParams(text, ";", pieces);
    SplitParams(text, name, pieces);
    for (const std::string &piece : pieces)
        if (piece.empty())
            std::abort();

    const std::string set = SetParamValue(text, name, value);
    const bool plainName = !name.empty() && name.find_first_of("=;") == std::string::npos;
    if (plainName && !value.empty() && !holdsAnEscape(value) && GetParamValue(set, name) != value)
        std::abort();
    if (!holdsAnEscape(value) && UnescapeParamValue(EscapeParamValue(value)) != value)
        std::abort();
    return 0;
}
