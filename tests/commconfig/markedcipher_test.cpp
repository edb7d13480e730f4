// The marked password form: stream cipher, group order, code alphabet,
// chunking and the cuts, on examples worked out by hand.
#include "commconfig/markedcipher.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>

using paramset::commconfig::DrawMarkedPrefix;
using paramset::commconfig::EncodeMarkedText;
using paramset::commconfig::EncryptMarked;
using paramset::commconfig::MarkedConstants;

namespace {

std::string randomBytes(std::mt19937 &rng, size_t n) {
    std::uniform_int_distribution<int> byte(0, 255);
    std::string out;
    for (size_t i = 0; i < n; ++i)
        out.push_back(static_cast<char>(byte(rng)));
    return out;
}

} // namespace

TEST(MarkedCipher, EncryptsWithGivenPrefixAndConstants) {
    struct Case {
        std::string plain;
        int prefix;
        MarkedConstants constants;
        std::string expected;
    } cases[] = {
        // k = 37 + 23417 = 0x5B9E: 'A' ^ 0x5B = 26; k = (26 + k) * 40503 + 11071
        // = 0x6FC7: 'B' ^ 0x6F = 45. Intermediate "37" 26 45 gives the digits
        // 051055026045, taken as 0510, 6045, 5502.
        {"AB", 37, {}, "PElcnqa&P"},
        // Other constants change every byte after the first few.
        {"secret", 11, {1, 2, 3}, "P>N];R^1mSml`YNPom"},
        // Nothing to encrypt: the prefix's digits 049057 give 0490 = 366973 =
        // 45*8100 + 27*90 + 43, "P>N", and 57 = 560 = 6*90 + 20, ")7".
        {"", 19, {}, "P>N)7"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.plain);
        EXPECT_EQ(EncryptMarked(c.plain, c.prefix, c.constants), c.expected);
    }
}

TEST(MarkedCipher, TakesGroupsFromFrontAndBack) {
    // Bytes 1 2 3 give the digits 001002003: groups 0010 (digits 1 to 4),
    // 2003 (digits 6 to 9) and 0 (digit 5). 0010 is 363133 = 44*8100 + 74*90
    // + 73, written "Oml"; 2003 is 417106 = 51*8100 + 44*90 + 46, "VOQ"; a
    // lone "0" has the value 13 and is written as itself.
    EXPECT_EQ(EncodeMarkedText("\x01\x02\x03"), "OmlVOQ0");
}

TEST(MarkedCipher, GroupOfZerosIsThreeCharacters) {
    // 0000 reads as 13 * (30^3 + 30^2 + 30 + 1) = 363103 = 44*8100 + 74*90 + 43,
    // "OmN"; the remaining 00 is 403 = 4*90 + 43, "&N".
    EXPECT_EQ(EncodeMarkedText(std::string(2, '\0')), "OmN&N");
}

TEST(MarkedCipher, WritesDigitsFromTheCodeAlphabet) {
    // One byte is one three-digit group. The first base-90 digit, 1, is "#":
    // the double quote is left out of the alphabet.
    struct Case {
        unsigned char byte;
        const char *expected;
    } cases[] = {
        {0, "#ON"},   // 000 = 12103 = 1*8100 + 44*90 + 43
        {100, "#YN"}, // 100 = 13003 = 1*8100 + 54*90 + 43
        {255, "#e5"}, // 255 = 14058 = 1*8100 + 66*90 + 18
    };
    for (const Case &c : cases)
        EXPECT_EQ(EncodeMarkedText(std::string(1, static_cast<char>(c.byte))), c.expected)
            << int(c.byte);
}

TEST(MarkedCipher, NeverWritesQuotesOrCharactersPastTheNinetieth) {
    std::set<char> allowed;
    for (int c = 33; c <= 126; ++c)
        if (c != '"' && c != '\'')
            allowed.insert(static_cast<char>(c));
    // Base 90 uses the first 90 of the 92 code characters.
    allowed.erase('}');
    allowed.erase('~');
    ASSERT_EQ(allowed.size(), 90u);

    std::mt19937 rng(7);
    for (int i = 0; i < 300; ++i)
        for (char c : EncodeMarkedText(randomBytes(rng, 255)))
            ASSERT_TRUE(allowed.count(c)) << "character " << int(c);
}

TEST(MarkedCipher, PrefixDigitsLieInZeroToEightAboveTen) {
    std::set<int> valid;
    for (int tens = 0; tens <= 8; ++tens)
        for (int units = 0; units <= 8; ++units)
            if (tens * 10 + units > 10)
                valid.insert(tens * 10 + units);
    ASSERT_EQ(valid.size(), 71u);

    std::mt19937 rng(11);
    std::set<int> drawn;
    for (int i = 0; i < 5000; ++i) {
        const int r = DrawMarkedPrefix(rng);
        ASSERT_TRUE(valid.count(r)) << r;
        drawn.insert(r);
    }
    // Every allowed prefix turns up, 11 and 88 included.
    EXPECT_EQ(drawn, valid);
}

TEST(MarkedCipher, TwoEncryptionsUsuallyDiffer) {
    std::set<std::string> results;
    for (int i = 0; i < 20; ++i)
        results.insert(EncryptMarked("secret"));
    EXPECT_GT(results.size(), 1u);
}

TEST(MarkedCipher, EncodesFourHundredBytesAChunk) {
    std::mt19937 rng(3);
    const std::string text = randomBytes(rng, 1000);
    // A full chunk is 1200 digits, 300 groups of three characters.
    const std::string first = EncodeMarkedText(text.substr(0, 400));
    EXPECT_EQ(first.size(), 900u);
    EXPECT_EQ(EncodeMarkedText(text.substr(0, 401)), first + EncodeMarkedText(text.substr(400, 1)));
    EXPECT_EQ(EncodeMarkedText(text),
              first + EncodeMarkedText(text.substr(400, 400)) + EncodeMarkedText(text.substr(800)));
}

TEST(MarkedCipher, ProtectsAtMost255BytesInAtMost255Characters) {
    std::mt19937 rng(5);
    const std::string plain = randomBytes(rng, 300);
    const std::string cut = EncryptMarked(plain.substr(0, 255), 42, {});
    EXPECT_EQ(cut.size(), 255u);
    // The second group comes from the back of the text, so bytes past the
    // 255th would show at once if they were used.
    EXPECT_EQ(EncryptMarked(plain.substr(0, 256), 42, {}), cut);
    EXPECT_EQ(EncryptMarked(plain, 42, {}), cut);
    EXPECT_NE(EncryptMarked(plain.substr(0, 254), 42, {}), cut);
}
