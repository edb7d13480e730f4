// The keyed password form against cipher texts made with the openssl
// command line, in both directions, and its refusal of malformed text.
#include "commconfig/passwordcipher.h"

#include "support/installation.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

using paramset::commconfig::DecryptKeyed;
using paramset::commconfig::ECipherError;
using paramset::commconfig::EncryptKeyed;

namespace {

const std::string kDefaultKey = "k7#Rm2%pQz!9vT&e";

// Lines of "a|b|c"; lines starting with "#" explain how the file was made.
std::vector<std::vector<std::string>> readVectors(const char *name) {
    // A line that is blank or starts with "#" gives no row, so no vector's first field can begin
    // with "#".
    std::vector<std::vector<std::string>> rows;
    std::istringstream in(testsupport::testData(std::string("cipher/") + name));
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::vector<std::string> fields;
        size_t start = 0;
        // Each bar ends one field, and the search resumes just past it. Empty fields are kept:
        // "|abc|FF" gives "", "abc" and "FF", which lets a row hold an empty password.
        for (size_t bar; (bar = line.find('|', start)) != std::string::npos; start = bar + 1)
            fields.push_back(line.substr(start, bar - start));
        fields.push_back(line.substr(start));
        rows.push_back(fields);
    }
    return rows;
}

// Two digits make one byte, so "0A41" gives the bytes 10 and 65. The bound i + 1 drops a lone last
// digit, and empty input gives an empty string.
std::string fromHex(const std::string &hex) {
    std::string out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return out;
}

std::string lowered(std::string text) {
    for (char &c : text)
        if (c >= 'A' && c <= 'F')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

} // namespace

TEST(KeyedCipher, MatchesOpensslInBothDirections) {
    const auto rows = readVectors("keyed_vectors.txt");
    // Without a minimum, a file with no rows would skip the loop and pass. The field count below
    // must also stop the test, since row[0] to row[2] are then indexed.
    ASSERT_GE(rows.size(), 8u);
    for (const auto &row : rows) {
        ASSERT_EQ(row.size(), 3u);
        const std::string &plain = row[0], &key = row[1], &expected = row[2];
        SCOPED_TRACE("plain \"" + plain + "\" key \"" + key + "\"");
        EXPECT_EQ(EncryptKeyed(plain, key), expected);
        EXPECT_EQ(DecryptKeyed(expected, key), plain);
        // Hex digits are read in either case.
        EXPECT_EQ(DecryptKeyed(lowered(expected), key), plain);
    }
}

TEST(KeyedCipher, EmptyPasswordIsOneBlockAndSixteenCharactersAreTwo) {
    const std::string empty = EncryptKeyed("", kDefaultKey);
    // A block is 16 bytes, written as 32 hex digits. A full 16 characters still gain a whole block
    // of padding, hence 64 digits.
    EXPECT_EQ(empty.size(), 32u);
    EXPECT_EQ(DecryptKeyed(empty, kDefaultKey), "");
    const std::string sixteen = EncryptKeyed("0123456789abcdef", kDefaultKey);
    EXPECT_EQ(sixteen.size(), 64u);
    // The second block is nothing but padding: the empty password's block.
    EXPECT_EQ(sixteen.substr(32), empty);
}

TEST(KeyedCipher, RemovesOnlyValidPadding) {
    const auto rows = readVectors("keyed_padding_vectors.txt");
    ASSERT_GE(rows.size(), 5u);
    for (const auto &row : rows) {
        ASSERT_EQ(row.size(), 3u);
        SCOPED_TRACE("cipher " + row[0]);
        // Here the rows run cipher, key, plain text, and the plain text is in hex so that it can
        // hold bytes a text line could not.
        EXPECT_EQ(DecryptKeyed(row[0], row[1]), fromHex(row[2]));
    }
}

TEST(KeyedCipher, RejectsMalformedText) {
    const std::string valid = EncryptKeyed("secret", kDefaultKey);
    struct Case {
        std::string hex;
        const char *message;
    } cases[] = {
        {valid.substr(0, 30), "Invalid buffer size for decryption"},
        {valid + "00", "Invalid buffer size for decryption"},
        {"00", "Invalid buffer size for decryption"},
        {valid.substr(0, 31), nullptr},                // a lone digit is no byte
        {valid.substr(0, 30) + "G0", nullptr},         // not a hex digit
        {std::string("0x").append(valid, 2), nullptr}, // no prefixes
        {std::string(" ").append(valid, 1), nullptr},  // no blanks
        {valid.substr(0, 31) + "-", nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE("hex \"" + c.hex + "\"");
        try {
            DecryptKeyed(c.hex, kDefaultKey);
            ADD_FAILURE() << "no error";
        } catch (const ECipherError &e) {
            if (c.message) {
                EXPECT_STREQ(e.what(), c.message);
            }
        }
    }
}
