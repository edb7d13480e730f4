/*
 * Checks the encrypted container format in both directions and the errors around it. A container
 * is a 32-character upper-case check code over the encrypted body, followed by that body, which is
 * as long as the plaintext. Stored samples made with openssl fix the exact bytes, and generated
 * data covers many lengths and large sizes. Decrypting compares the check code with the body, so
 * damage is reported as a mismatch, whereas a wrong key goes unnoticed and gives other bytes. The
 * last tests go through files on disk and the messages given for them.
 */
#include "paramcenter/configcipher.h"

#include "support/installation.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace paramset::paramcenter {
namespace {

using testsupport::testData;

const std::string kDefaultKey(kDefaultChannelFileKey);
const std::string kWeakKey(8, '\x01');

// The first two members are paths below the test data folder; the key is the text as a caller
// would pass it.
struct Fixture {
    const char *container;
    const char *plaintext;
    std::string key;
};

const Fixture kFixtures[] = {
    {"channels/basic.chn", "channels/basic.xml", kDefaultKey},
    {"channels/basic.chn", "channels/basic.xml", "MxqvTR38"}, // only 8 characters count
    {"channels/basic-abc.chn", "channels/basic.xml", "abc"},
    {"channels/basic-abc.chn", "channels/basic.xml", "abc?????"},
    {"channels/basic-chinese.chn", "channels/basic.xml", "密钥ab"},
    {"channels/basic-weak.chn", "channels/basic.xml", kWeakKey},
    {"channels/block16.chn", "channels/block16.txt", kDefaultKey},
    {"channels/short7.chn", "channels/short7.txt", kDefaultKey},
    {"channels/short13.chn", "channels/short13.txt", kDefaultKey},
};

// The containers were made with openssl and md5sum (see their folder).
TEST(DecryptConfigData, ReadsContainersMadeWithOpenssl) {
    for (const Fixture &f : kFixtures) {
        // The old content makes sure that the result replaces the string and is not appended to
        // it.
        std::string plain = "stale";
        EXPECT_EQ(DecryptConfigData(testData(f.container), f.key, plain), kCryptOk) << f.container;
        EXPECT_EQ(plain, testData(f.plaintext)) << f.container << " " << f.key;
    }
}

// The same table is used the other way round. Encryption has no random part, so the containers
// must agree byte for byte.
TEST(EncryptConfigData, WritesTheSameContainersAsOpenssl) {
    for (const Fixture &f : kFixtures) {
        std::string container;
        ASSERT_EQ(EncryptConfigData(testData(f.plaintext), f.key, container), kCryptOk);
        EXPECT_EQ(container, testData(f.container)) << f.container << " " << f.key;
    }
}

// The body starts at offset 32. Of its 13 bytes the first 8 form a full block and are encrypted;
// the remaining 5, from offset 40, are stored as they are.
TEST(DecryptConfigData, KeepsTheTailOfAPartialBlockUnchanged) {
    const std::string thirteen = testData("channels/short13.chn");
    std::string plain;
    ASSERT_EQ(DecryptConfigData(thirteen, kDefaultKey, plain), kCryptOk);
    EXPECT_EQ(plain.substr(8), thirteen.substr(32 + 8));
    EXPECT_NE(plain.substr(0, 8), thirteen.substr(32, 8));
}

// This is the MD5 digest of no bytes at all, so a container of 32 characters and no body is valid
// and gives an empty text. EncryptConfigData cannot produce it, since it refuses empty input.
TEST(DecryptConfigData, AcceptsTheDigestOfAnEmptyBody) {
    std::string plain = "stale";
    EXPECT_EQ(DecryptConfigData("D41D8CD98F00B204E9800998ECF8427E", kDefaultKey, plain), kCryptOk);
    EXPECT_EQ(plain, "");
}

struct BadCase {
    const char *what;
    std::string data;
};

// Every case gives the same code, even empty data, and the output is emptied. Lowering the first
// 32 characters changes only the check code, which shows that it is compared with regard to letter
// case.
TEST(DecryptConfigData, RefusesDamagedContainersBeforeDecrypting) {
    const std::string good = testData("channels/basic.chn");
    std::string lower = good;
    for (size_t i = 0; i < 32; ++i)
        lower[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(lower[i])));
    std::string flipped = good;
    // Offset 40 is the ninth byte of the body, so the check code itself stays intact.
    flipped[40] = static_cast<char>(flipped[40] ^ 0x01);
    const BadCase cases[] = {
        {"empty", ""},
        {"shorter than a check code", good.substr(0, 20)},
        {"check code only", good.substr(0, 32)},
        {"truncated", good.substr(0, good.size() - 1)},
        {"lower-case check code", lower},
        {"a flipped body bit", flipped},
        {"garbage", std::string("\x00\xFF garbage that is no container at all \x7F", 40)},
        {"check code of the plaintext", "D41D8CD98F00B204E9800998ECF8427E" + std::string(7, 'x')},
    };
    for (const BadCase &c : cases) {
        std::string plain = "stale";
        EXPECT_EQ(DecryptConfigData(c.data, kDefaultKey, plain), kCryptCheckCodeMismatch) << c.what;
        EXPECT_EQ(plain, "") << c.what;
    }
}

// The check code is made from the encrypted bytes, so it says nothing about the key. A caller can
// notice a wrong key only by looking at the text it gets.
TEST(DecryptConfigData, AWrongKeyPassesTheCheckAndGivesOtherBytes) {
    std::string plain;
    ASSERT_EQ(DecryptConfigData(testData("channels/basic.chn"), "wrongkey", plain), kCryptOk);
    EXPECT_EQ(plain.size(), testData("channels/basic.xml").size());
    EXPECT_NE(plain, testData("channels/basic.xml"));
}

TEST(DecryptConfigData, ReportsAnErrorRaisedWhileDecrypting) {
    // A key text that is not UTF-8 cannot give key characters.
    std::string container;
    // The container is sound, so the error below can come only from the key. A failure while
    // decrypting has to leave the output empty as well.
    ASSERT_EQ(EncryptConfigData("0123456789", kDefaultKey, container), kCryptOk);
    std::string plain = "stale";
    EXPECT_EQ(DecryptConfigData(container, "\xFF\xFE", plain), kCryptDecryptRaised);
    EXPECT_EQ(plain, "");
    EXPECT_EQ(EncryptConfigData("0123456789", "\xFF\xFE", container), kCryptEncryptRaised);
}

// Lengths 1 to 41 meet each remainder of the 8-byte block, from no full block up to five and one
// byte over. The fixed seed makes a failure repeatable.
TEST(EncryptConfigData, RoundTripsEveryLengthAroundTheBlockSize) {
    std::srand(7);
    for (size_t length = 1; length <= 41; ++length) {
        std::string plain(length, '\0');
        for (char &c : plain)
            c = static_cast<char>(std::rand() & 0xFF);
        std::string container, back;
        ASSERT_EQ(EncryptConfigData(plain, "MxqvTR38", container), kCryptOk);
        ASSERT_EQ(container.size(), 32 + length);
        EXPECT_EQ(container.substr(0, 32), CheckCodeOf(container.substr(32)));
        ASSERT_EQ(DecryptConfigData(container, "MxqvTR38", back), kCryptOk);
        EXPECT_EQ(back, plain) << length;
    }
}

// Large bodies are checked and decrypted in pieces, the largest with the
// digest on a thread of its own: a damaged byte in any piece is still found,
// and a key that cannot be used is still told from a mismatch.
TEST(DecryptConfigData, DecryptsAndChecksBodiesOfManyPieces) {
    // The sizes are 196613, 300003 and 2097152 bytes. The first two leave 5 and 3 bytes after the
    // last full block, the third leaves none.
    for (const size_t size : {size_t{3 * 65536 + 5}, size_t{300003}, size_t{2 << 20}}) {
        std::string plain(size, '\0');
        // The first term alone would repeat every 256 bytes. The second shifts the pattern every
        // 509 bytes, so a piece put in the wrong place shows up.
        for (size_t i = 0; i < plain.size(); ++i)
            plain[i] = static_cast<char>(i * 13 + i / 509);
        std::string container, back;
        ASSERT_EQ(EncryptConfigData(plain, "MxqvTR38", container), kCryptOk);
        ASSERT_EQ(DecryptConfigData(container, "MxqvTR38", back), kCryptOk) << size;
        EXPECT_EQ(back, plain) << size;
        EXPECT_EQ(DecryptConfigData(container, "\xFF\xFE", back), kCryptDecryptRaised) << size;
        // Damages a byte near the start of the body, one in the middle and the very last. Even if
        // pieces were decrypted before the digest was complete, none of their text may remain in
        // back.
        for (const size_t at : {size_t{40}, size / 2, container.size() - 1}) {
            std::string damaged = container;
            damaged[at] = static_cast<char>(damaged[at] ^ 1);
            back = "stale";
            EXPECT_EQ(DecryptConfigData(damaged, "MxqvTR38", back), kCryptCheckCodeMismatch)
                << size << " " << at;
            EXPECT_EQ(back, "") << size << " " << at;
        }
    }
}

// Here the output keeps its old content, unlike a failed decryption, which empties it.
TEST(EncryptConfigData, RefusesAnEmptyPlaintext) {
    std::string container = "stale";
    EXPECT_EQ(EncryptConfigData("", kDefaultKey, container), kCryptNoEncryptSource);
    EXPECT_EQ(container, "stale");
}

// Success and codes outside the table give an empty text, not a general message.
TEST(GetCryptErrorMessage, GivesTheMessageOfEachCode) {
    const std::pair<int, const char *> cases[] = {
        {1, "没有传入解密源文件数据。"},
        {2, "解密源文件时校验码检查不一致。"},
        {3, "解密源文件时失败。"},
        {4, "解密源文件时失败，解密输出数据为空。"},
        {5, "解密源文件时出现错误。"},
        {-1, "解密源文件失败。"},
        {11, "没有传入加密源文件数据。"},
        {12, "加密源文件时失败。"},
        {13, "加密源文件时失败，加密输出数据为空。"},
        {14, "加密源文件时失败，加密输出数据读取错误。"},
        {15, "加密源文件时出现错误。"},
        {-11, "加密源文件过程中出现错误。"},
        {0, ""},
        {6, ""},
        {7, ""},
        {-2, ""},
    };
    for (const auto &[code, message] : cases)
        EXPECT_EQ(GetCryptErrorMessage(code), message) << code;
}

class DecryptConfigFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test programs running at the same time out of each other's folder.
        // Tests within one process use the same name in turn, which works because TearDown removes
        // it.
        folder_ = std::filesystem::temp_directory_path() /
                  ("paramset-cipher-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    std::string write(const std::string &name, const std::string &bytes) {
        const std::string path = (folder_ / name).string();
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the caller opens the path. Binary mode keeps the bytes unchanged.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    std::filesystem::path folder_;
};

// This function returns 1 for success and 0 for failure, not a code to be compared with kCryptOk.
TEST_F(DecryptConfigFileTest, DecryptsAFileAndTrimsItsPath) {
    const std::string path = write("basic.chn", testData("channels/basic.chn"));
    for (const std::string &given : {path, "  " + path + " \t"}) {
        std::string plain, message = "stale";
        EXPECT_EQ(DecryptConfigFile(given, kDefaultKey, plain, message), 1);
        EXPECT_EQ(plain, testData("channels/basic.xml"));
    }
}

// A blank path fails with no message at all, and a folder is reported like a missing file. The
// files needed are written while the table is being built.
TEST_F(DecryptConfigFileTest, SaysWhyAFileCannotBeDecrypted) {
    struct Case {
        const char *what;
        std::string path;
        const char *message;
    };
    const Case cases[] = {
        {"blank path", "   ", ""},
        {"empty path", "", ""},
        {"missing file", (folder_ / "missing.chn").string(), "该文件不存在！"},
        {"a folder", folder_.string(), "该文件不存在！"},
        // Not a check-code mismatch: that would send the reader after a wrong key.
        {"empty file", write("empty.chn", ""), "没有传入解密源文件数据。"},
        {"truncated file", write("cut.chn", testData("channels/basic.chn").substr(0, 100)),
         "解密源文件时校验码检查不一致。"},
    };
    for (const Case &c : cases) {
        std::string plain = "stale", message;
        EXPECT_EQ(DecryptConfigFile(c.path, kDefaultKey, plain, message), 0) << c.what;
        EXPECT_EQ(message, c.message) << c.what;
    }
}

TEST_F(DecryptConfigFileTest, ReadFileToStringReadsWholeFilesOnly) {
    std::string bytes;
    // The length is given because the text contains a zero byte; without it the string would end
    // after "a".
    const std::string content("a\0b\r\n", 5);
    ASSERT_TRUE(ReadFileToString(write("x.bin", content), bytes));
    EXPECT_EQ(bytes, content);
    EXPECT_FALSE(ReadFileToString((folder_ / "none").string(), bytes));
}

} // namespace
} // namespace paramset::paramcenter
