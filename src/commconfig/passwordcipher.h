// passwordcipher.h: the keyed password form of proxy.ini and the host-named
// configuration files.
//
// AES-128 in ECB mode over PKCS #7 padded bytes, written as upper-case hex.
// The stored files are shared with the host, so the form must not change.
// Both functions work on bytes; the caller chooses the encoding.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace paramset::commconfig {

// Malformed keyed text: not hexadecimal, or not whole cipher blocks.
class ECipherError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The key text's bytes become the 16-byte key, zero-filled or cut.
std::string EncryptKeyed(std::string_view plain, std::string_view keyText);

// Throws ECipherError on malformed input. A padding that does not check out
// is kept rather than rejected, as the stored files have always been read.
std::string DecryptKeyed(std::string_view hex, std::string_view keyText);

} // namespace paramset::commconfig
