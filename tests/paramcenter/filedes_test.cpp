/*
 * Checks the DES layers from the bottom up: key text becomes eight key bytes in TSubKey, TDes uses
 * them on single blocks and on runs of blocks, and TFileDES applies them to strings of any length
 * in one fixed direction. The lower layers are held to written-out byte values and a published
 * vector. The upper one is then checked by round trips, its handling of the tail and its refusals,
 * which must leave the caller's result alone.
 */
#include "paramcenter/filedes.h"

#include "platform/codec.h"

#include <gtest/gtest.h>

#include <string>

namespace paramset::paramcenter {
namespace {

// Digits are upper case with the high half first, so 0x4D gives "4D". The expected strings are
// compared as text and must be written the same way.
std::string hexOf(const std::array<uint8_t, DES_KEY_SIZE> &bytes) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string hex;
    for (uint8_t b : bytes) {
        hex.push_back(kDigits[b >> 4]);
        hex.push_back(kDigits[b & 0x0F]);
    }
    return hex;
}

struct KeyCase {
    const char *keyText;
    const char *keyHex;
};

// Each UTF-16 unit gives one key byte, its low one, and 3F fills up to eight. "abc" gives 61 62 63
// and five times 3F; U+1F600 is the pair D83D DE00 and so gives 3D 00.
TEST(TSubKey, PreparesTheFirstEightCharactersFilledWithQuestionMarks) {
    const KeyCase cases[] = {
        {"MxqvTR38FORMAT", "4D78717654523338"}, // only the first 8 characters count
        {"abc", "6162633F3F3F3F3F"},
        {"", "3F3F3F3F3F3F3F3F"},
        {"12345678", "3132333435363738"},
        {"密钥ab", "C6A561623F3F3F3F"},       // U+5BC6, U+94A5: their low bytes
        {"a\U0001F600b", "613D00623F3F3F3F"}, // outside 16 bits: two characters
    };
    for (const KeyCase &c : cases) {
        TSubKey key(c.keyText);
        EXPECT_EQ(hexOf(key.KeyBytes()), c.keyHex) << c.keyText;
        // The text comes back as it was given, neither cut nor filled: "MxqvTR38FORMAT" stays
        // whole although its last six characters play no part in the key.
        EXPECT_EQ(key.KeyText(), c.keyText);
        EXPECT_EQ(key.PreparedKey().size(), 8u);
    }
    EXPECT_EQ(TSubKey("abc").PreparedKey(), u"abc?????");
}

// C3 opens a two-byte sequence, but "(" is no continuation byte. The constructor throws, so no key
// object exists with half-converted text.
TEST(TSubKey, RefusesAKeyTextThatIsNotUtf8) {
    EXPECT_THROW(TSubKey("\xC3("), platform::CodecError);
}

// Eight bytes of 01 are one of the weak keys of DES. The key is still built, and a caller who
// cares has to ask Weak().
TEST(TSubKey, ReportsWeakKeysButKeepsThem) {
    EXPECT_TRUE(TSubKey(std::string(8, '\x01')).Weak());
    EXPECT_FALSE(TSubKey("MxqvTR38").Weak());
}

// The published known answer of DES: key 133457799BBCDFF1, plaintext
// 0123456789ABCDEF, ciphertext 85E813540F0AB405. Each key character's high
// byte is dropped, so any high byte gives the same key.
TEST(TDes, MatchesTheStandardOnFourBigEndianCharacters) {
    const std::string key = "\u4E13\u0034\u0557\u0079\u009B\u00BC\u00DF\u00F1";
    TDes des(key);
    const TDesBlock plain{0x0123, 0x4567, 0x89AB, 0xCDEF};
    const TDesBlock cipher{0x85E8, 0x1354, 0x0F0A, 0xB405};
    EXPECT_EQ(des.EncryptBlock(plain), cipher);
    EXPECT_EQ(des.DecryptBlock(cipher), plain);
    EXPECT_EQ(des.KeyText(), key);
}

// The count passed to EncryptBlocks is in blocks, not bytes: 2 covers all 16. Bytes pair up high
// byte first, so block 0 starts with 0x0102 and block 1 with 0x090A.
TEST(TDes, BlockCallsAndByteRunsAgree) {
    TDes des("MxqvTR38");
    const uint8_t bytes[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    uint8_t out[16];
    des.EncryptBlocks(bytes, out, 2);
    for (int b = 0; b < 2; ++b) {
        TDesBlock block{};
        for (int i = 0; i < 4; ++i)
            block[i] = static_cast<uint16_t>(bytes[8 * b + 2 * i] << 8 | bytes[8 * b + 2 * i + 1]);
        const TDesBlock enc = des.EncryptBlock(block);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(out[8 * b + 2 * i], enc[i] >> 8);
            EXPECT_EQ(out[8 * b + 2 * i + 1], enc[i] & 0xFF);
        }
    }
}

// Bit 8 of each key byte is parity and is dropped by the key permutation.
TEST(TDes, IgnoresTheParityBitsOfTheKey) {
    // The first two keys differ only in the lowest bit of each character, such as M = 4D and L =
    // 4C. N = 4E differs from M in the next bit as well, which does reach the key.
    const TDesBlock block{0x3C61, 0x2F3E, 0x7879, 0x7A00};
    EXPECT_EQ(TDes("MxqvTR38").EncryptBlock(block), TDes("LypwUS29").EncryptBlock(block));
    EXPECT_NE(TDes("MxqvTR38").EncryptBlock(block), TDes("NxqvTR38").EncryptBlock(block));
}

// A refused run returns false, keeps the old result and does not count as a failure of the object,
// which can still run in its own direction. A direction of 5 is accepted by the constructor and
// refused by Run.
TEST(TFileDES, RunsOnlyInTheDirectionItWasMadeFor) {
    std::string result = "untouched";
    TFileDES decrypt("MxqvTR38", TFileDES::Decrypt);
    EXPECT_FALSE(decrypt.Run("12345678", result, TFileDES::Encrypt));
    EXPECT_EQ(result, "untouched");
    EXPECT_TRUE(decrypt.Succeeded());

    TFileDES unknown("MxqvTR38", 5);
    EXPECT_FALSE(unknown.Run("12345678", result));
    EXPECT_EQ(result, "untouched");

    EXPECT_TRUE(decrypt.Run("12345678", result, TFileDES::Decrypt));
    EXPECT_EQ(result.size(), 8u);
}

// Of the 19 bytes, 16 are converted and the last 3 are copied unchanged. Output is as long as
// input, so no padding is added or expected on the way back.
TEST(TFileDES, ConvertsWholeBlocksAndKeepsTheTail) {
    const std::string plain = "0123456789abcdefXYZ"; // two blocks and three bytes
    std::string cipher, back;
    ASSERT_TRUE(TFileDES("key", TFileDES::Encrypt).Run(plain, cipher));
    ASSERT_EQ(cipher.size(), plain.size());
    EXPECT_NE(cipher.substr(0, 16), plain.substr(0, 16));
    EXPECT_EQ(cipher.substr(16), "XYZ");
    // Electronic code book: each block on its own.
    std::string first;
    ASSERT_TRUE(TFileDES("key", TFileDES::Encrypt).Run(plain.substr(8, 8), first));
    EXPECT_EQ(cipher.substr(8, 8), first);

    TFileDES decrypt("key", TFileDES::Decrypt);
    ASSERT_TRUE(decrypt.Run(cipher, back));
    EXPECT_EQ(back, plain);
    // A second run on the same object gives the same result.
    std::string again;
    ASSERT_TRUE(decrypt.Run(cipher, again));
    EXPECT_EQ(again, plain);
}

TEST(TFileDES, LeavesDataShorterThanABlockAsItIs) {
    std::string result;
    ASSERT_TRUE(TFileDES("key", TFileDES::Decrypt).Run("1234567", result));
    EXPECT_EQ(result, "1234567");
    // The result still holds "1234567" here, so this also shows that a successful run on empty
    // data clears the old content.
    ASSERT_TRUE(TFileDES("key", TFileDES::Decrypt).Run("", result));
    EXPECT_EQ(result, "");
}

} // namespace
} // namespace paramset::paramcenter
