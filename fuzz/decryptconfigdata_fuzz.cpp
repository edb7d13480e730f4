// Channel files are outside input: whatever bytes they hold, decryption gives
// a code and, on success, a plaintext as long as the body, never a crash.
// Half of the inputs get a valid check code in front, so that the cipher
// itself is reached too, and every plaintext must encrypt back to its input.
#include "paramcenter/configcipher.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

using namespace paramset::paramcenter;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size == 0)
        return 0;
    const bool withCheckCode = data[0] & 1;
    // The next byte says how much of the input is the key text.
    const size_t keyLength = size > 1 ? data[1] % 12 : 0;
    const size_t skip = std::min(size, 2 + keyLength);
    const std::string key(reinterpret_cast<const char *>(data) + std::min<size_t>(size, 2),
                          skip - std::min<size_t>(size, 2));
    const std::string_view rest(reinterpret_cast<const char *>(data) + skip, size - skip);
    const std::string container =
        withCheckCode ? CheckCodeOf(rest) + std::string(rest) : std::string(rest);

    std::string plain;
    const int code = DecryptConfigData(container, key, plain);
    switch (code) {
    case kCryptOk: {
        const size_t body = container.size() > 32 ? container.size() - 32 : 0;
        if (plain.size() != body)
            std::abort();
        std::string again;
        if (body > 0 && (EncryptConfigData(plain, key, again) != kCryptOk || again != container))
            std::abort();
        break;
    }
    case kCryptCheckCodeMismatch:
        if (withCheckCode || !plain.empty())
            std::abort();
        break;
    case kCryptDecryptRaised: // a key text that is not UTF-8
        break;
    default: std::abort();
    }
    return 0;
}
