#include "platform/asciitext.h"

#include <gtest/gtest.h>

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
    EXPECT_FALSE(equalsIgnoringCase("[", "{"));      // 0x5B and 0x7B differ by the case bit
    EXPECT_EQ(foldedCase("ZV_Gs\xb2\xe2"), "zv_gs\xb2\xe2");
}

} // namespace
