// The keyed password text comes from files anyone can edit: decoding must
// either give bytes or raise its own error, never crash or read out of bounds.
#include "commconfig/passwordcipher.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string_view hex(reinterpret_cast<const char *>(data), size);
    try {
        const std::string plain = paramset::commconfig::DecryptKeyed(hex, "k7#Rm2%pQz!9vT&e");
        // Whole blocks in, at most one block of padding taken off.
        if (plain.size() > hex.size() / 2 || plain.size() + 16 < hex.size() / 2)
            std::abort();
    } catch (const paramset::commconfig::ECipherError &) {
    }
    return 0;
}
