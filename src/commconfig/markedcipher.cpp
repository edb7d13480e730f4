#include "commconfig/markedcipher.h"

#include "host/hostlib.h"
#include "platform/inifile.h"

#include <algorithm>

namespace paramset::commconfig {

namespace {

constexpr size_t kChunk = 400;

// Codes 33 to 126 without the double quote and the apostrophe, so the text
// needs no quoting in an INI value.
constexpr std::string_view kAlphabet = "!#$%&()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                       "[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~";
static_assert(kAlphabet.size() == 92);

uint16_t constantSetting(const char *key, uint16_t fallback) {
    const std::string text = host::GetSysConfigParam("SysCofig", key, std::to_string(fallback));
    const auto value = platform::parseInteger(platform::trimmed(text));
    if (!value || *value < 0 || *value > 0xFFFF)
        return fallback;
    return static_cast<uint16_t>(*value);
}

// A group of up to four decimal digits, read in base 30 over the alphabet and
// written in base 90 over it, most significant digit first.
void appendGroup(std::string &out, std::string_view digits) {
    uint32_t value = 0;
    for (char d : digits)
        value = value * 30 + static_cast<uint32_t>(kAlphabet.find(d));
    char reversed[8];
    size_t n = 0;
    do {
        reversed[n++] = kAlphabet[value % 90];
        value /= 90;
    } while (value != 0);
    while (n > 0)
        out.push_back(reversed[--n]);
}

std::string encodeChunk(std::string_view chunk) {
    std::string digits;
    digits.reserve(chunk.size() * 3);
    for (unsigned char b : chunk) {
        digits.push_back(static_cast<char>('0' + b / 100));
        digits.push_back(static_cast<char>('0' + b / 10 % 10));
        digits.push_back(static_cast<char>('0' + b % 10));
    }
    // Groups alternate between the front and the back; whatever is left when
    // four digits or fewer remain is the last group, from either side.
    std::string out;
    size_t front = 0, back = digits.size();
    bool fromFront = true;
    while (front < back) {
        const std::string_view rest(digits.data() + front, back - front);
        if (rest.size() <= 4) {
            appendGroup(out, rest);
            break;
        }
        if (fromFront) {
            appendGroup(out, rest.substr(0, 4));
            front += 4;
        } else {
            appendGroup(out, rest.substr(rest.size() - 4));
            back -= 4;
        }
        fromFront = !fromFront;
    }
    return out;
}

std::mt19937 &prefixGenerator() {
    thread_local std::mt19937 rng{std::random_device{}()};
    return rng;
}

} // namespace

MarkedConstants MarkedConstantsOfInstallation() {
    const MarkedConstants defaults;
    return {constantSetting("MarkedBaseKey", defaults.baseKey),
            constantSetting("MarkedMultiplier", defaults.multiplier),
            constantSetting("MarkedAddend", defaults.addend)};
}

int DrawMarkedPrefix(std::mt19937 &rng) {
    std::uniform_int_distribution<int> digit(0, 8);
    int r;
    do {
        const int tens = digit(rng);
        r = tens * 10 + digit(rng);
    } while (r <= 10);
    return r;
}

std::string EncryptMarked(std::string_view plain) {
    return EncryptMarked(plain, DrawMarkedPrefix(prefixGenerator()),
                         MarkedConstantsOfInstallation());
}

std::string EncryptMarked(std::string_view plain, int prefix, const MarkedConstants &constants) {
    plain = plain.substr(0, std::min(plain.size(), kMarkedMaxLength));
    std::string intermediate = std::to_string(prefix);
    uint16_t k = static_cast<uint16_t>(prefix + constants.baseKey);
    for (unsigned char b : plain) {
        const auto c = static_cast<uint8_t>(b ^ (k >> 8));
        intermediate.push_back(static_cast<char>(c));
        // Unsigned arithmetic: only the low 16 bits are kept.
        k = static_cast<uint16_t>(static_cast<uint32_t>(c + k) * constants.multiplier +
                                  constants.addend);
    }
    std::string encoded = EncodeMarkedText(intermediate);
    if (encoded.size() > kMarkedMaxLength)
        encoded.resize(kMarkedMaxLength);
    return encoded;
}

std::string EncodeMarkedText(std::string_view intermediate) {
    std::string out;
    for (size_t at = 0; at < intermediate.size(); at += kChunk)
        out += encodeChunk(intermediate.substr(at, kChunk));
    return out;
}

size_t MarkedFormLength(std::string_view plain) {
    // The bytes' values do not change the length: only how many there are.
    return EncodeMarkedText(std::string(2 + plain.size(), '\0')).size();
}

bool FitsMarkedForm(std::string_view plain) {
    return plain.size() <= kMarkedMaxLength && MarkedFormLength(plain) <= kMarkedMaxLength;
}

size_t MaxMarkedPlainBytes() {
    static const size_t most = [] {
        size_t n = 0;
        while (FitsMarkedForm(std::string(n + 1, 'x')))
            ++n;
        return n;
    }();
    return most;
}

} // namespace paramset::commconfig
