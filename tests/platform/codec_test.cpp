#include "platform/codec.h"

#include <gtest/gtest.h>

#include <vector>

using namespace paramset::platform;

TEST(Codec, RoundTripsChineseThroughCodePage936) {
    const std::string text = "网络配置文件[a]不存在";
    std::string bytes = toCp936(text);
    EXPECT_EQ(bytes.size(), 2u * 9 + 3); // nine characters of two bytes, three ASCII
    EXPECT_EQ(fromCp936(bytes), text);
}

TEST(Codec, RefusesWhatCannotBeConverted) {
    EXPECT_THROW(toCp936("\xF0\x9F\x98\x80"), CodecError); // no such character in 936
    EXPECT_THROW(fromCp936("\x81"), CodecError);           // torn lead byte
}

// Code page 936 is decoded through a table of its own; the system converter
// must agree on every byte and every pair, in the middle of a text and at its
// end: the same text, or the same refusal at the same byte.
TEST(Codec, DecodesCodePage936ExactlyAsTheSystemConverter) {
    auto viaConverter = [](const std::string &bytes) {
        try {
            return convertText(bytes, "CP936", "UTF-8");
        } catch (const CodecError &e) {
            return std::string("refused: ") + e.what();
        }
    };
    auto viaTable = [](const std::string &bytes) {
        try {
            return fromCp936(bytes);
        } catch (const CodecError &e) {
            return std::string("refused: ") + e.what();
        }
    };
    size_t differences = 0, refused = 0;
    for (unsigned a = 0; a < 0x100; ++a) {
        const std::string atEnd = std::string("x") + static_cast<char>(a);
        differences += viaTable(atEnd) != viaConverter(atEnd);
        for (unsigned b = 0; b < 0x100; ++b) {
            const std::string inside =
                std::string("x") + static_cast<char>(a) + static_cast<char>(b) + "y";
            const std::string expected = viaConverter(inside);
            refused += expected.rfind("refused: ", 0) == 0;
            if (viaTable(inside) != expected && ++differences <= 5)
                ADD_FAILURE() << "bytes " << std::hex << a << " " << b << ": " << viaTable(inside)
                              << " instead of " << expected;
        }
    }
    EXPECT_EQ(differences, 0u);
    EXPECT_GT(refused, 0u); // the refusals were compared too
    EXPECT_EQ(fromCp936(std::string("a\0b", 3)), std::string("a\0b", 3));
}

// Text from a caller that must not fail on it: each byte that is not code
// page 936 reads as "?" and is reported where it stood; the rest decodes as
// the strict decoder would.
TEST(Codec, LenientDecodingMarksAndReportsWhatDoesNotDecode) {
    const std::string tax = toCp936("税"); // 0xCB 0xB0
    struct Case {
        std::string bytes, text;
        std::vector<size_t> undecoded;
    } cases[] = {
        {"caption=" + tax + "\xCE", "caption=税?", {10}}, // cut one byte short
        {"a\x81 b", "a? b", {1}},                         // a lead byte without its trail
        {"\xFF" + tax + "\xFF", "?税?", {0, 3}},
        {"plain", "plain", {}},
        {tax, "税", {}},
    };
    for (const Case &c : cases) {
        std::vector<size_t> undecoded{99};
        EXPECT_EQ(fromCp936Leniently(c.bytes, undecoded), c.text);
        EXPECT_EQ(undecoded, c.undecoded) << c.text;
        if (c.undecoded.empty())
            EXPECT_EQ(fromCp936(c.bytes), c.text);
        else
            EXPECT_THROW(fromCp936(c.bytes), CodecError);
        // What was read back encodes again.
        EXPECT_NO_THROW(toCp936(c.text));
    }
}

TEST(Codec, CutsNeverTearACharacter) {
    std::string cp = toCp936("a网络");
    EXPECT_EQ(cp936CutLength(cp, 2), 1u);
    EXPECT_EQ(cp936CutLength(cp, 3), 3u);
    EXPECT_EQ(cp936CutLength(cp, 100), cp.size());
    std::string u = "a网络"; // 1 + 3 + 3 bytes
    EXPECT_EQ(utf8CutLength(u, 3), 1u);
    EXPECT_EQ(utf8CutLength(u, 4), 4u);
    EXPECT_EQ(utf8CutLength(u, 100), u.size());
}

TEST(Codec, KnowsTheNamesOfCodePage936) {
    for (const char *name : {"GB2312", "gbk", "CP936", "gb_2312", "EUC-CN"})
        EXPECT_TRUE(isCp936Name(name)) << name;
    for (const char *name : {"UTF-8", "ISO-8859-1", ""})
        EXPECT_FALSE(isCp936Name(name)) << name;
}
