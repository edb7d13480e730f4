// Settings files are outside input: any bytes must read without a crash,
// untouched lines must survive a write byte for byte, and what is written
// must read back as itself.
#include "platform/codec.h"
#include "platform/inifile.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <string_view>

using paramset::platform::CodecError;
using paramset::platform::IniFile;

namespace {

void require(bool condition) {
    if (!condition)
        std::abort();
}

// Writes one value and checks it reads back, in memory and after a re-parse.
void writeAndReadBack(IniFile &ini, const std::string &section, const std::string &key,
                      const std::string &value) {
    try {
        ini.writeString(section, key, value);
    } catch (const CodecError &) {
        return;
    } catch (const std::invalid_argument &) {
        return; // a name or value that cannot be stored: refused, nothing changed
    }
    // Values are trimmed on reading, as Windows profile files are.
    const std::string expected = paramset::platform::trimmed(value);
    require(ini.readString(section, key, "\x01") == expected);
    const IniFile again("fuzz.ini", ini.text());
    require(again.readString(section, key, "\x01") == expected);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    IniFile ini("fuzz.ini", bytes);
    require(ini.text() == bytes);

    std::string firstSection;
    try {
        for (const std::string &name : ini.sectionNames()) {
            if (firstSection.empty())
                firstSection = name;
            for (const auto &[key, value] : ini.sectionValues(name))
                (void)ini.readInteger(name, key, 0);
        }
    } catch (const CodecError &) {
        // Names or values that are not code page 936: reported, not lost.
    }
    (void)ini.storedBytes("NetWork", "ProxyPassword");

    // Values the store writes, into an existing section and a new one; the
    // text of the value comes from the input too.
    const std::string value(bytes.substr(0, std::min<size_t>(bytes.size(), 24)));
    writeAndReadBack(ini, firstSection, "ProxyServer", value);
    writeAndReadBack(ini, "NetWork", "ProxyPort", "8080");
    writeAndReadBack(ini, "新的", "键", "值");
    return 0;
}
