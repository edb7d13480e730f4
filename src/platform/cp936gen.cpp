// cp936gen: writes the decoding table of code page 936, taken from the
// system's own converter, for codec.cpp. Decoding through that table gives
// the converter's results without loading its module at run time, which
// costs a program that reads one settings file more than the reading itself.
//
// It checks that the converter has the shape the decoder relies on (ASCII as
// it is, lead bytes 0x81-0xFE, trail bytes 0x40-0xFE, one character of the
// Basic Multilingual Plane for each valid pair) and fails otherwise, so the
// build stops rather than decode differently.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <iconv.h>
#include <string>

namespace {

[[noreturn]] void refuse(const char *what, unsigned bytes) {
    std::fprintf(stderr, "cp936gen: the system's CP936 converter %s (bytes %04X)\n", what, bytes);
    std::exit(1);
}

enum class Outcome { Character, Incomplete, Invalid };

// Converts the bytes; a character is its code point.
Outcome convert(iconv_t cd, const std::string &bytes, unsigned &codePoint) {
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char32_t out[4] = {};
    char *in = const_cast<char *>(bytes.data());
    size_t inLeft = bytes.size();
    char *dst = reinterpret_cast<char *>(out);
    size_t outLeft = sizeof out;
    const size_t rc = iconv(cd, &in, &inLeft, &dst, &outLeft);
    const size_t produced = (sizeof out - outLeft) / sizeof(char32_t);
    if (rc == static_cast<size_t>(-1)) {
        if (produced != 0 || inLeft != bytes.size())
            return Outcome::Invalid; // a part converted: not the shape of a single character
        return errno == EINVAL ? Outcome::Incomplete : Outcome::Invalid;
    }
    if (produced != 1 || inLeft != 0)
        refuse("turns one character into several", 0);
    codePoint = static_cast<unsigned>(out[0]);
    return Outcome::Character;
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: cp936gen OUTPUT\n");
        return 1;
    }
    iconv_t cd = iconv_open("UTF-32LE", "CP936");
    if (cd == reinterpret_cast<iconv_t>(-1))
        refuse("is missing", 0);

    std::string single, pairs;
    for (unsigned b = 0; b < 0x100; ++b) {
        unsigned cp = 0;
        const Outcome o = convert(cd, std::string(1, static_cast<char>(b)), cp);
        const bool lead = b >= 0x81 && b <= 0xFE;
        if (b < 0x80 && (o != Outcome::Character || cp != b))
            refuse("changes ASCII", b);
        if (lead != (o == Outcome::Incomplete))
            refuse("has other lead bytes", b);
        if (b >= 0x80) {
            if (o == Outcome::Character && (cp == 0 || cp > 0xFFFF))
                refuse("maps a byte outside the plane", b);
            single += std::to_string(o == Outcome::Character ? cp : 0) + (b == 0xFF ? "" : ",");
        }
        if (!lead)
            continue;
        for (unsigned t = 0; t < 0x100; ++t) {
            std::string bytes{static_cast<char>(b), static_cast<char>(t)};
            const Outcome p = convert(cd, bytes, cp);
            const bool trail = t >= 0x40 && t <= 0xFE;
            if (p == Outcome::Character &&
                (!trail || cp == 0 || cp > 0xFFFF || (cp >= 0xD800 && cp <= 0xDFFF)))
                refuse("has a pair outside the table's shape", b << 8 | t);
            if (p == Outcome::Incomplete)
                refuse("wants a third byte", b << 8 | t);
            if (trail)
                pairs += std::to_string(p == Outcome::Character ? cp : 0) +
                         ((t % 16 == 15) ? ",\n" : ",");
        }
    }
    iconv_close(cd);

    FILE *f = std::fopen(argv[1], "w");
    if (!f)
        refuse("table cannot be written", 0);
    std::fprintf(f,
                 "// Made by cp936gen from the system's converter; not to be edited.\n"
                 "// Bytes 0x80-0xFF alone: the code point, 0 for none.\n"
                 "constexpr unsigned short kCp936Single[128] = {%s};\n"
                 "// Lead 0x81-0xFE by trail 0x40-0xFE: the code point, 0 for none.\n"
                 "constexpr unsigned short kCp936Pairs[126 * 191] = {\n%s};\n",
                 single.c_str(), pairs.c_str());
    return std::fclose(f) == 0 ? 0 : 1;
}
