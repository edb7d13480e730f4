// The host's reader of the marked password form that the module writes into
// the [NetWork] section of the user network configuration: "(*)" and then a
// printable encoding of a stream cipher's output. The constants are
// installation settings shared with the module's writer.
#include "installation.h"
#include "outtext.h"
#include "platform/codec.h"

#include "tessel_control.h"

#include "platform/inifile.h"

#include <optional>
#include <string>
#include <string_view>

namespace {

namespace platform = paramset::platform;

// Codes 33 to 126 without the double quote and the apostrophe; base-30
// digits use its first 30 characters, base-90 digits its first 90.
constexpr std::string_view kAlphabet = "!#$%&()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                       "[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~";
static_assert(kAlphabet.size() == 92);

constexpr size_t kChunkChars = 900; // one chunk of 400 bytes: 300 groups of 3 characters
constexpr std::string_view kMarker = "(*)";

struct Constants {
    uint16_t baseKey = 23417;
    uint16_t multiplier = 40503;
    uint16_t addend = 11071;
};

uint16_t constantSetting(const tessel::Installation *installation, const char *key,
                         uint16_t fallback) {
    if (!installation)
        return fallback;
    try {
        auto value = platform::parseInteger(platform::IniFile(tessel::sysConfigFile(*installation))
                                                .readString("SysCofig", key, ""));
        if (!value || *value < 0 || *value > 0xFFFF)
            return fallback;
        return static_cast<uint16_t>(*value);
    } catch (const std::exception &) {
        return fallback;
    }
}

Constants installationConstants() {
    const tessel::Installation *installation = tessel::currentInstallation();
    const Constants defaults;
    return {constantSetting(installation, "MarkedBaseKey", defaults.baseKey),
            constantSetting(installation, "MarkedMultiplier", defaults.multiplier),
            constantSetting(installation, "MarkedAddend", defaults.addend)};
}

// How many decimal digits a chunk of `chars` characters encodes: every group
// but the last gives three characters for four digits; the last gives one,
// two or three characters for one, two or three-or-four digits. Digits come
// three to a byte, which settles the three-or-four case.
std::optional<size_t> digitCount(size_t chars) {
    if (chars == 0)
        return std::nullopt;
    size_t groups = (chars + 2) / 3;
    size_t lastChars = chars - 3 * (groups - 1);
    size_t full = 4 * (groups - 1);
    for (size_t lastDigits : {size_t{4}, size_t{3}, size_t{2}, size_t{1}}) {
        size_t expectedChars = lastDigits >= 3 ? 3 : lastDigits;
        if (expectedChars == lastChars && (full + lastDigits) % 3 == 0)
            return full + lastDigits;
    }
    return std::nullopt;
}

// A group's characters read as a base-90 number, written back as `digits`
// decimal digits that were its base-30 digits.
bool decodeGroup(std::string_view chars, size_t digits, std::string &out) {
    uint32_t value = 0;
    for (char c : chars) {
        size_t d = kAlphabet.find(c);
        if (d == std::string_view::npos || d >= 90)
            return false;
        value = value * 90 + static_cast<uint32_t>(d);
    }
    std::string group(digits, '0');
    for (size_t i = digits; i-- > 0;) {
        uint32_t d = value % 30;
        value /= 30;
        if (d < 13 || d > 22) // the alphabet's "0" to "9"
            return false;
        group[i] = static_cast<char>('0' + (d - 13));
    }
    if (value != 0)
        return false;
    out = std::move(group);
    return true;
}

// One chunk back to its bytes. Groups were taken alternately from the front
// and the back of the digit string, the rest forming the last group.
bool decodeChunk(std::string_view chunk, std::string &bytes) {
    std::optional<size_t> count = digitCount(chunk.size());
    if (!count)
        return false;
    std::string digits(*count, '0');
    size_t front = 0, back = *count, at = 0;
    bool fromFront = true;
    while (front < back) {
        size_t remaining = back - front;
        size_t length = remaining <= 4 ? remaining : 4;
        size_t chars = length >= 3 ? 3 : length;
        std::string group;
        if (!decodeGroup(chunk.substr(at, chars), length, group))
            return false;
        at += chars;
        if (remaining <= 4) {
            digits.replace(front, length, group);
            break;
        }
        if (fromFront) {
            digits.replace(front, 4, group);
            front += 4;
        } else {
            digits.replace(back - 4, 4, group);
            back -= 4;
        }
        fromFront = !fromFront;
    }
    for (size_t i = 0; i < digits.size(); i += 3) {
        int value = (digits[i] - '0') * 100 + (digits[i + 1] - '0') * 10 + (digits[i + 2] - '0');
        if (value > 255)
            return false;
        bytes.push_back(static_cast<char>(value));
    }
    return true;
}

bool isPrefixDigit(char c) { return c >= '0' && c <= '8'; }

// The marked text without its marker back to the password's bytes.
std::optional<std::string> decodeMarked(std::string_view body, const Constants &constants) {
    std::string intermediate;
    for (size_t at = 0; at < body.size(); at += kChunkChars)
        if (!decodeChunk(body.substr(at, kChunkChars), intermediate))
            return std::nullopt;
    // The intermediate text starts with the two digits of the random prefix,
    // from 11 to 88 with both digits in 0 to 8.
    if (intermediate.size() < 2 || !isPrefixDigit(intermediate[0]) ||
        !isPrefixDigit(intermediate[1]))
        return std::nullopt;
    int prefix = (intermediate[0] - '0') * 10 + (intermediate[1] - '0');
    if (prefix <= 10)
        return std::nullopt;
    uint16_t k = static_cast<uint16_t>(prefix + constants.baseKey);
    std::string plain;
    plain.reserve(intermediate.size() - 2);
    for (size_t i = 2; i < intermediate.size(); ++i) {
        auto c = static_cast<uint8_t>(intermediate[i]);
        plain.push_back(static_cast<char>(c ^ (k >> 8)));
        // Only the low 16 bits are kept; unsigned arithmetic wraps.
        k = static_cast<uint16_t>(static_cast<uint32_t>(c + k) * constants.multiplier +
                                  constants.addend);
    }
    return plain;
}

} // namespace

int32_t TESSEL_CALL TesselDecodeMarked(const char *marked, char *out, int32_t size) {
    std::string_view text = marked ? marked : "";
    // The stored form of an empty password is an empty text.
    if (text.empty()) {
        tessel::putText("", out, size);
        return 0;
    }
    // The marker cannot start a valid body (its value is no valid group), so
    // it is taken off when the caller passes the stored value whole.
    if (text.substr(0, kMarker.size()) == kMarker)
        text.remove_prefix(kMarker.size());
    std::optional<std::string> plain = decodeMarked(text, installationConstants());
    if (!plain)
        return tessel::putNoValue(out, size);
    // The stored bytes are code page 936; the host's texts are UTF-8.
    std::string utf8;
    try {
        utf8 = paramset::platform::fromCp936(*plain);
    } catch (const paramset::platform::CodecError &) {
        return tessel::putNoValue(out, size);
    }
    tessel::putText(utf8, out, size);
    return 0;
}
