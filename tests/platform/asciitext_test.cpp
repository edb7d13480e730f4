#include "platform/asciitext.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using paramset::platform::equalsIgnoringCase;
using paramset::platform::foldedCase;
using paramset::platform::trimmed;

TEST(AsciiText, TrimsBlanksAndControlCharactersOnlyAtTheEnds) {
    struct Case {
        const char *text;
        const char *expected;
    } cases[] = {
        {"", ""},
        {" \t\r\n", ""},
        {"\x01 a b\t\x1f", "a b"},
        {"a", "a"},
        {"\xb2\xe2\xca\xd4 ", "\xb2\xe2\xca\xd4"}, // code page 936 bytes are no blanks
        {" \xe6\xb5\x8b\xe8\xaf\x95\r", "\xe6\xb5\x8b\xe8\xaf\x95"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(trimmed(c.text), c.expected) << '"' << c.text << '"';
}

TEST(AsciiText, FoldsAsciiLettersAndNoOtherByte) {
    EXPECT_TRUE(equalsIgnoringCase("SysCofig", "syscofig"));
    EXPECT_TRUE(equalsIgnoringCase("", ""));
    EXPECT_FALSE(equalsIgnoringCase("abc", "abcd"));
    EXPECT_FALSE(equalsIgnoringCase("\xc4", "\xe4")); // Latin-1 letters stay themselves
    EXPECT_FALSE(equalsIgnoringCase("[", "{"));       // 0x5B and 0x7B differ by the case bit
    EXPECT_EQ(foldedCase("ZV_Gs\xb2\xe2"), "zv_gs\xb2\xe2");
}

// The hash is taken eight bytes at a time: names of every length around
// that width hash alike exactly when they compare alike.
TEST(AsciiText, HashesAgreeWithTheComparison) {
    using paramset::platform::foldedHash;
    const std::string base = "SubApp.ZVGS.DB.1@[`{\xc4\xe4";
    for (size_t length = 0; length <= base.size(); ++length) {
        const std::string name = base.substr(0, length);
        EXPECT_EQ(foldedHash(name), foldedHash(foldedCase(name))) << name;
        for (size_t at = 0; at < length; ++at) {
            std::string other = name;
            other[at] = static_cast<char>(other[at] ^ 0x20); // the case bit
            if (equalsIgnoringCase(name, other))
                EXPECT_EQ(foldedHash(name), foldedHash(other)) << name << " " << at;
            else
                EXPECT_NE(foldedHash(name), foldedHash(other)) << name << " " << at;
        }
    }
    EXPECT_NE(foldedHash("a"), foldedHash(std::string("a\0", 2))) << "the length counts";
}

} // namespace
