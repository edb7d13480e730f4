// The host's reader of the marked password form: known texts worked out by
// hand, malformed texts, and the module's writer read back.
#include "hosttext.h"
#include "support/installation.h"

#include <tessel_control.h>

#include "commconfig/markedcipher.h"
#include "platform/codec.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using refhosttest::hostText;
using testsupport::TempInstallation;

refhosttest::HostText decode(const std::string &marked) {
    return hostText([&](char *o, int32_t s) { return TesselDecodeMarked(marked.c_str(), o, s); });
}

struct Known {
    const char *marked;
    const char *plain;
};

class MarkedKnownTest : public ::testing::TestWithParam<Known> {
protected:
    TempInstallation inst; // default constants: 23417, 40503, 11071
};

TEST_P(MarkedKnownTest, DecodesToThePassword) {
    auto t = decode(GetParam().marked);
    EXPECT_EQ(t.result, 0);
    EXPECT_EQ(t.text, GetParam().plain);
}

// "ab" with the prefix 37: k = 37 + 23417 = 0x5B9E, 'a' ^ 0x5B = 58; then
// k = ((58 + k) * 40503 + 11071) mod 65536 = 0x36A7, 'b' ^ 0x36 = 84. The
// intermediate bytes 51 55 58 84 give the digits 051055058084, taken as the
// groups 0510 (front), 8084 (back), 5505 (the rest). 0510 in base 30 over the
// alphabet ("0" is 13) is 367633 = 45*8100 + 34*90 + 73: "P", "E", "l".
INSTANTIATE_TEST_SUITE_P(ByHand, MarkedKnownTest,
                         ::testing::Values(Known{"PEljR4a&S", "ab"}, Known{"(*)PEljR4a&S", "ab"},
                                           Known{"P>N(u", ""}, // prefix 11, nothing after it
                                           Known{"PGNV[5a1RVmq(N", "pass"}, Known{"", ""}));

class MarkedMalformedTest : public ::testing::TestWithParam<const char *> {
protected:
    TempInstallation inst;
};

TEST_P(MarkedMalformedTest, IsRejected) {
    auto t = decode(GetParam());
    EXPECT_LT(t.result, 0);
    EXPECT_EQ(t.text, "");
}

INSTANTIATE_TEST_SUITE_P(
    Texts, MarkedMalformedTest,
    ::testing::Values("(*)",        // a marker without a body
                      "PEljR4a&",   // a length no digit count fits
                      "PEljR4a&~",  // "~" is beyond the base-90 digits
                      "PEljR4a&\"", // the double quote is not in the alphabet
                      "!!!!!!!!!",  // groups whose base-30 digits are not decimal digits
                      "P>N(v",      // a last group that is not two decimal digits
                      "zzzjR4a&S",  // a group above 9999
                      "P>N(u5",     // one character too many
                      "npW*W",      // the digits 999999: no bytes
                      "#Pu",        // a single byte: no room for the prefix
                      "P>N(t",      // the prefix 10
                      "PGl)7"));    // the prefix 99

TEST(MarkedRoundTrip, TheModulesWriterIsReadBack) {
    TempInstallation inst;
    for (std::string plain : {std::string(), std::string("p"), std::string("k7#Rm2%pQz!9vT&e"),
                              std::string("密码"), std::string(111, 'x')}) {
        // The writer protects code page 936 bytes; the host hands back UTF-8.
        const std::string marked =
            paramset::commconfig::EncryptMarked(paramset::platform::toCp936(plain));
        auto t = decode("(*)" + marked);
        EXPECT_EQ(t.result, 0) << marked;
        EXPECT_EQ(t.text, plain) << marked;
    }
}

TEST(MarkedRoundTrip, BothSidesReadTheConstantsFromTheInstallation) {
    TempInstallation inst;
    inst.setSysConfig("SysCofig", "MarkedBaseKey", "1");
    inst.setSysConfig("SysCofig", "MarkedMultiplier", "65535");
    inst.setSysConfig("SysCofig", "MarkedAddend", "7");
    const std::string marked = paramset::commconfig::EncryptMarked(std::string("secret"));
    EXPECT_EQ(decode(marked).text, "secret");
    // The same text read with other constants is another password.
    inst.setSysConfig("SysCofig", "MarkedBaseKey", "23417");
    EXPECT_NE(decode(marked).text, "secret");
}

TEST(MarkedRoundTrip, TextsOfSeveralChunksAreReadChunkByChunk) {
    TempInstallation inst;
    // The writer cuts its result to 255 characters, so texts beyond one chunk
    // come from its uncut encoder over a stream-ciphered intermediate text.
    const paramset::commconfig::MarkedConstants constants;
    for (size_t length : {398u, 399u, 400u, 401u, 797u, 1000u}) {
        std::string plain;
        for (size_t i = 0; i < length; ++i)
            plain.push_back(static_cast<char>(' ' + i * 7 % 95)); // printable: the same in UTF-8
        std::string intermediate = "42";
        uint16_t k = static_cast<uint16_t>(42 + constants.baseKey);
        for (unsigned char b : plain) {
            auto c = static_cast<uint8_t>(b ^ (k >> 8));
            intermediate.push_back(static_cast<char>(c));
            k = static_cast<uint16_t>(static_cast<uint32_t>(c + k) * constants.multiplier +
                                      constants.addend);
        }
        auto t = hostText(
            [&](char *o, int32_t s) {
                return TesselDecodeMarked(
                    paramset::commconfig::EncodeMarkedText(intermediate).c_str(), o, s);
            },
            4096);
        EXPECT_EQ(t.result, 0) << length;
        EXPECT_EQ(t.text, plain) << length;
    }
}

} // namespace
