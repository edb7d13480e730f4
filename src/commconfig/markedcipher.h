// markedcipher.h: the marked password form of UserConfig.ini [NetWork].
//
// The module only writes this form; the host reads it back with the same
// three constants, so the algorithm and the code alphabet must not change.
// The stored text is "(*)" followed by EncryptMarked's result.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <string_view>

namespace paramset::commconfig {

struct MarkedConstants {
    uint16_t baseKey = 23417;
    uint16_t multiplier = 40503;
    uint16_t addend = 11071;
};

// The installation's constants, shared with the host's reader.
MarkedConstants MarkedConstantsOfInstallation();

// At most this many bytes of the password are protected, and the result is
// cut to this many characters: the host's reader takes no more.
constexpr size_t kMarkedMaxLength = 255;

// A random prefix from 11 to 88 whose two digits both lie in 0 to 8.
int DrawMarkedPrefix(std::mt19937 &rng);

// With the installation's constants and a fresh random prefix.
std::string EncryptMarked(std::string_view plain);

// The whole transformation with the prefix and constants given.
std::string EncryptMarked(std::string_view plain, int prefix, const MarkedConstants &constants);

// The printable encoding of an intermediate text, 400 bytes a chunk, uncut.
std::string EncodeMarkedText(std::string_view intermediate);

// The length of the marked form of `plain` before the cut to 255. The length
// depends on the byte count only (every prefix has two digits).
size_t MarkedFormLength(std::string_view plain);

// True when the marked form of these bytes needs no cut: a cut form is one
// the host cannot read back.
bool FitsMarkedForm(std::string_view plain);

// The most bytes whose marked form needs no cut (111).
size_t MaxMarkedPlainBytes();

} // namespace paramset::commconfig
