// The proxy store over a temporary installation: proxy.ini on its system
// drive, UserConfig.ini in its folder, the key and constants in its settings.
#include "commconfig/proxystore.h"

#include "commconfig/markedcipher.h"

#include "platform/codec.h"
#include "platform/inifile.h"
#include "support/installation.h"

#include <tessel_control.h>

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

namespace cc = paramset::commconfig;
using cc::TProxyInfor;
using paramset::platform::IniFile;

namespace {

// Both paths are relative to the temporary installation. Store calls that name no file must
// resolve to these same paths, since the tests write here and read back through the store, or the
// other way round.
const char kProxyIni[] = "sysdrive/VelMora/common/proxy.ini";
const char kUserConfig[] = "AppComs/Main/UserConfig.ini";

// Cipher texts made with the openssl command line (see tests/data/cipher).
const char kSecretUnderDefaultKey[] = "97E82119B84D7448E09BB7E3F49E9899";
// An empty password is stored in proxy.ini as this text, not as an empty value. It is as long as
// the one for "secret": 32 hex digits, 16 bytes.
const char kEmptyUnderDefaultKey[] = "2E46D13E2253E1EB2508ED30E44FAE69";
// The same word "secret" under the key "abc", so that a test can tell which key a write used.
const char kSecretUnderKeyAbc[] = "FA97035FAB9B1BA5EC07C7908CE42DC4";

// Compares field by field without stopping, so one wrong field does not hide the others. A failure
// points at these lines and not at the calling test, which is why the loops below add a
// SCOPED_TRACE. A field added to TProxyInfor goes unchecked until it is added here too.
void expectRecord(const TProxyInfor &actual, const TProxyInfor &expected) {
    EXPECT_EQ(actual.enable, expected.enable);
    EXPECT_EQ(actual.mode, expected.mode);
    EXPECT_EQ(actual.server, expected.server);
    EXPECT_EQ(actual.port, expected.port);
    EXPECT_EQ(actual.author, expected.author);
    EXPECT_EQ(actual.user, expected.user);
    EXPECT_EQ(actual.password, expected.password);
}

// The values fill TProxyInfor by position, so this parameter order has to follow the order of its
// fields. Neighbours of convertible types, such as user and password, would swap without a
// compiler error.
TProxyInfor record(bool enable, uint8_t mode, std::string server, int32_t port, bool author,
                   std::string user, std::string password) {
    return {enable, mode, std::move(server), port, author, std::move(user), std::move(password)};
}

// What the host's reader makes of a stored marked password.
std::string hostDecodeMarked(const std::string &stored) {
    // Ample room: the longest password decoded here is 55 three-byte characters, 165 bytes of
    // UTF-8.
    char out[1024];
    // A negative result is the decoder's refusal. The marker returned for it equals no password
    // used in these tests, so a refusal shows up as a plain mismatch.
    if (TesselDecodeMarked(stored.c_str(), out, sizeof out) < 0)
        return "<rejected>";
    return out;
}

} // namespace

// A file that does not exist gives the whole default record, whether the path is the usual one or
// one passed by the caller.
TEST(ProxyStore, MissingFileGivesTheDefaultRecord) {
    testsupport::TempInstallation tmp;
    expectRecord(cc::ReadProxyInfor("NetWork"), cc::DefaultProxyInfor());
    // Here the folder is missing as well, which must make no difference to a read.
    expectRecord(cc::ReadProxyInfor("NetWork", tmp.path("nowhere/proxy.ini")),
                 cc::DefaultProxyInfor());
    // Pinned as a number, because the comparisons above use DefaultProxyInfor() on both sides and
    // would not notice if its port changed.
    EXPECT_EQ(cc::DefaultProxyInfor().port, 8080);
    EXPECT_EQ(cc::ReadProxyUseType("system"), 0);
}

TEST(ProxyStore, MissingKeysOfAnExistingFileGiveTheKeyDefaults) {
    testsupport::TempInstallation tmp;
    // A section without ProxyPort reads port 80, not the record's 8080.
    tmp.writeFile(kProxyIni, "[NetWork]\r\nProxyServer=p.example\r\n");
    expectRecord(cc::ReadProxyInfor("NetWork"), record(false, 0, "p.example", 80, false, "", ""));
    // The file exists but has no such section. That counts as missing keys, not as a missing file,
    // so the port is 80 here too.
    expectRecord(cc::ReadProxyInfor("PortalNetWork"), record(false, 0, "", 80, false, "", ""));
}

TEST(ProxyStore, OnlyTheValueOneSwitchesOn) {
    testsupport::TempInstallation tmp;
    // Each text guards against a looser reading: "2" and "-1" would be on if any nonzero number
    // counted, "1x" if parsing stopped at the first non-digit, and "257" if the number were cut to
    // one byte (257 - 256 = 1). Blanks around the 1 are trimmed first.
    struct Case {
        const char *stored;
        bool on;
    } cases[] = {{"1", true}, {" 1 ", true},  {"0", false},  {"2", false},  {"-1", false},
                 {"", false}, {"yes", false}, {"1x", false}, {"257", false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string("value \"") + c.stored + "\"");
        // One text feeds both flags, so ProxyEnable and ProxyAuthor are held to the same rule.
        tmp.writeFile(kProxyIni, std::string("[NetWork]\r\nProxyEnable=") + c.stored +
                                     "\r\nProxyAuthor=" + c.stored + "\r\n");
        const TProxyInfor r = cc::ReadProxyInfor("NetWork");
        EXPECT_EQ(r.enable, c.on);
        EXPECT_EQ(r.author, c.on);
    }
}

TEST(ProxyStore, ReadsWhatTheHostWrote) {
    testsupport::TempInstallation tmp;
    tmp.writeFile(kProxyIni, testsupport::testData("cipher/proxy_existing.ini"));
    expectRecord(cc::ReadProxyInfor("NetWork"),
                 record(true, 2, "代理.example", 1080, true, "用户", "密码Ab1"));
    // Section names compare without regard to case; values are trimmed.
    expectRecord(cc::ReadProxyInfor("portalnetwork"),
                 record(false, 0, "portal.example", 80, false, "", ""));
    // The use type sits in the same file as the records and is looked up under a name that also
    // ignores case.
    EXPECT_EQ(cc::ReadProxyUseType("system"), 3);
    EXPECT_EQ(cc::ReadProxyUseType("SYSTEM"), 3);
}

TEST(ProxyStore, PasswordThatCannotBeDecodedReadsEmpty) {
    testsupport::TempInstallation tmp;
    const std::string valid = kSecretUnderDefaultKey;
    // Each text fails at a different stage: no hex digits, 30 digits making 15 bytes, 31 digits
    // that do not pair up, and a text that deciphers to bytes which cannot be converted. A read
    // must survive all four without throwing.
    const std::string cases[] = {
        "not hex at all",
        valid.substr(0, 30), // not whole blocks
        valid.substr(0, 31), // half a byte
        // openssl's cipher text of the bytes FF FF, which are no code page 936 text
        "F227A74733301C7395971513DE623FEC",
    };
    for (const std::string &stored : cases) {
        SCOPED_TRACE(stored);
        tmp.writeFile(kProxyIni, "[NetWork]\r\nProxyUser=bob\r\nProxyPassword=" + stored + "\r\n");
        const TProxyInfor r = cc::ReadProxyInfor("NetWork");
        EXPECT_EQ(r.password, "");
        // Only the password is lost; the other values of the section are still returned.
        EXPECT_EQ(r.user, "bob");
    }
    // The counter-check: the uncut text reads as "secret", so the two shortened cases fail because
    // of the cut and not because of the key.
    tmp.writeFile(kProxyIni, "[NetWork]\r\nProxyPassword=" + valid + "\r\n");
    EXPECT_EQ(cc::ReadProxyInfor("NetWork").password, "secret");
}

TEST(ProxyStore, ValueThatIsNoCodePage936ReadsAsMissing) {
    testsupport::TempInstallation tmp;
    tmp.writeFile(kProxyIni,
                  "[NetWork]\r\nProxyServer=\xFF\xFE\r\nProxyPort=\xFF\r\nProxyUser=ok\r\n");
    // Each bad value falls back by itself: the server to "" and the port to 80, while ProxyUser
    // after them still reads "ok".
    expectRecord(cc::ReadProxyInfor("NetWork"), record(false, 0, "", 80, false, "ok", ""));
}

TEST(ProxyStore, WritesTheKeysInOrderIntoANewFile) {
    testsupport::TempInstallation tmp;
    cc::WriteProxyInfor(record(true, 1, "proxy.example", 3128, true, "alice", "secret"), "NetWork");
    // The whole file is compared, so key order, CRLF line ends, flags written as 1 and the absence
    // of extra lines are all part of the format kept here.
    EXPECT_EQ(tmp.readFile(kProxyIni), std::string("[NetWork]\r\n"
                                                   "ProxyEnable=1\r\n"
                                                   "ProxyMode=1\r\n"
                                                   "ProxyServer=proxy.example\r\n"
                                                   "ProxyPort=3128\r\n"
                                                   "ProxyAuthor=1\r\n"
                                                   "ProxyUser=alice\r\n"
                                                   "ProxyPassword=") +
                                           kSecretUnderDefaultKey + "\r\n");
}

TEST(ProxyStore, RecordsSurviveARoundTrip) {
    testsupport::TempInstallation tmp;
    // Each record is written over the one before it in the same section. The second, with empty
    // texts and port 0, therefore shows that old values are really replaced, and that a stored 0
    // reads as 0 and not as the default 80. The third has a password longer than the 16 bytes that
    // "secret" ciphers to.
    const TProxyInfor records[] = {
        record(true, 2, "代理.example", 65535, true, "用户", "密码 with spaces"),
        record(false, 0, "", 0, false, "", ""),
        record(true, 1, "10.0.0.1", 1080, false, "u", std::string(40, 'x')),
    };
    for (const TProxyInfor &r : records) {
        SCOPED_TRACE(r.server);
        cc::WriteProxyInfor(r, "PortalNetWork");
        expectRecord(cc::ReadProxyInfor("PortalNetWork"), r);
        // The same record again in a file named by the caller, so both ways of choosing the file
        // are covered.
        const std::string file = tmp.path("users/default/ZVUserConfig.ini");
        cc::WriteProxyInfor(r, "NetWork", file);
        expectRecord(cc::ReadProxyInfor("NetWork", file), r);
    }
}

TEST(ProxyStore, EmptyPasswordIsCipheredInProxyIniAndEmptyInUserConfig) {
    testsupport::TempInstallation tmp;
    const TProxyInfor r = record(true, 0, "p.example", 8080, true, "bob", "");
    // The two writers differ on purpose for an empty password: proxy.ini gets a full cipher text,
    // UserConfig.ini gets an empty value without the "(*)" mark.
    cc::WriteProxyInfor(r, "NetWork");
    cc::WriteUserConfigNetWork(r);
    EXPECT_EQ(IniFile(tmp.path(kProxyIni)).value("NetWork", "ProxyPassword"),
              kEmptyUnderDefaultKey);
    EXPECT_EQ(IniFile(tmp.path(kUserConfig)).value("NetWork", "ProxyPassword"), "");
}

TEST(ProxyStore, KeyIsAnInstallationSetting) {
    testsupport::TempInstallation tmp;
    tmp.setSysConfig("SysCofig", "ProxyPasswordKey", "abc");
    cc::WriteProxyInfor(record(true, 0, "p", 1, false, "", "secret"), "NetWork");
    // Compared with the openssl text because a round trip alone would also pass if the setting
    // were ignored by both the write and the read.
    EXPECT_EQ(IniFile(tmp.path(kProxyIni)).value("NetWork", "ProxyPassword"), kSecretUnderKeyAbc);
    EXPECT_EQ(cc::ReadProxyInfor("NetWork").password, "secret");
}

TEST(ProxyStore, WriteLeavesEveryOtherLineAsItWas) {
    testsupport::TempInstallation tmp;
    const std::string original = testsupport::testData("cipher/proxy_existing.ini");
    tmp.writeFile(kProxyIni, original);

    // Reading and writing back deciphers the password and ciphers it again. The result has to be
    // the identical text, or its line would differ below along with the port.
    TProxyInfor r = cc::ReadProxyInfor("NetWork");
    r.port = 3128;
    cc::WriteProxyInfor(r, "NetWork");
    std::string expected = original;
    // "ProxyPort=1080" is 14 characters, and so is its replacement; every other byte of the
    // expected text is the original's.
    expected.replace(expected.find("ProxyPort=1080"), 14, "ProxyPort=3128");
    EXPECT_EQ(tmp.readFile(kProxyIni), expected);

    // A new section goes after everything that was there.
    cc::WriteProxyInfor(record(true, 1, "n.example", 1, false, "", "x"), "NewGroup");
    const std::string after = tmp.readFile(kProxyIni);
    EXPECT_EQ(after.substr(0, expected.size()), expected);
    expectRecord(cc::ReadProxyInfor("NewGroup"), record(true, 1, "n.example", 1, false, "", "x"));
}

TEST(ProxyStore, WriteFailuresReachTheCaller) {
    testsupport::TempInstallation tmp;
    // A plain file where the path needs a folder makes the write fail for every user, root
    // included, which removed permissions would not do.
    tmp.writeFile("blocker", "a file where a folder should be");
    const TProxyInfor r = record(true, 0, "p.example", 80, false, "", "pw");
    EXPECT_THROW(cc::WriteProxyInfor(r, "NetWork", tmp.path("blocker/proxy.ini")),
                 std::system_error);
    EXPECT_THROW(cc::WriteProxyUseType(1, "system", tmp.path("blocker/proxy.ini")),
                 std::system_error);
    // WriteUserConfigNetWork is given no path, so its fixed one is blocked at the first folder.
    // This has to come before anything creates AppComs as a folder.
    tmp.writeFile("AppComs", "a file where a folder should be");
    EXPECT_THROW(cc::WriteUserConfigNetWork(r), std::system_error);
}

TEST(ProxyStore, TextWithoutCodePage936FormIsRefusedAndNothingWritten) {
    testsupport::TempInstallation tmp;
    const std::string original = testsupport::testData("cipher/proxy_existing.ini");
    tmp.writeFile(kProxyIni, original);
    // Mode 0 and port 80 differ from the 2 and 1080 already in the file, so a write that stored
    // some keys before failing would show in the final comparison.
    TProxyInfor r = record(true, 0, "p.example", 80, false, "", "");
    r.server = "\xF0\x9F\x98\x80"; // an emoji: UTF-8, but nothing in code page 936
    EXPECT_THROW(cc::WriteProxyInfor(r, "NetWork"), paramset::platform::CodecError);
    // The server is made valid again so that the second refusal can come only from the password,
    // which must be converted before it is ciphered.
    r.server = "p.example";
    r.password = "\xF0\x9F\x98\x80";
    EXPECT_THROW(cc::WriteProxyInfor(r, "NetWork"), paramset::platform::CodecError);
    EXPECT_EQ(tmp.readFile(kProxyIni), original);
}

TEST(ProxyStore, UseTypeIsWrittenCreatingTheFolderChain) {
    testsupport::TempInstallation tmp;
    cc::WriteProxyUseType(5, "system");
    EXPECT_EQ(cc::ReadProxyUseType("system"), 5);
    EXPECT_TRUE(tmp.exists(kProxyIni));

    // None of a, b and c exists yet; the write has to make all three. The negative value shows
    // that the sign is kept, and a name that was not written reads 0.
    const std::string deep = tmp.path("a/b/c/proxy.ini");
    cc::WriteProxyUseType(-2, "system", deep);
    EXPECT_EQ(cc::ReadProxyUseType("system", deep), -2);
    EXPECT_EQ(cc::ReadProxyUseType("other", deep), 0);

    // Beside an existing record, which stays readable.
    tmp.writeFile(kProxyIni, testsupport::testData("cipher/proxy_existing.ini"));
    cc::WriteProxyUseType(7, "system");
    EXPECT_EQ(cc::ReadProxyUseType("system"), 7);
    // The password is the most telling value to check: it reads back only if its cipher text was
    // left intact.
    EXPECT_EQ(cc::ReadProxyInfor("NetWork").password, "密码Ab1");
}

TEST(ProxyStore, UserConfigHoldsTheMarkedPasswordTheHostReads) {
    testsupport::TempInstallation tmp;
    // 111 bytes is the longest password whose marked form fits in 255 characters.
    const std::string passwords[] = {"secret", "密码Ab1", "p", std::string(111, 'z')};
    for (const std::string &password : passwords) {
        SCOPED_TRACE(password);
        cc::WriteUserConfigNetWork(record(true, 2, "代理.example", 1080, true, "用户", password));
        const IniFile ini(tmp.path(kUserConfig));
        // The file is read directly, as the store's reader is not involved with this form. The
        // fallbacks -1 and "?" match nothing in the record, so a missing key fails the comparison.
        // The password is passed straight through because it is checked separately below.
        expectRecord(record(ini.readInteger("NetWork", "ProxyEnable", -1) == 1,
                            static_cast<uint8_t>(ini.readInteger("NetWork", "ProxyMode", -1)),
                            ini.readString("NetWork", "ProxyServer", "?"),
                            ini.readInteger("NetWork", "ProxyPort", -1),
                            ini.readInteger("NetWork", "ProxyAuthor", -1) == 1,
                            ini.readString("NetWork", "ProxyUser", "?"), password),
                     record(true, 2, "代理.example", 1080, true, "用户", password));
        const std::string stored = ini.readString("NetWork", "ProxyPassword", "");
        // An ASSERT, so that a text without the mark ends the test here instead of going on to the
        // decoder.
        ASSERT_EQ(stored.substr(0, 3), "(*)");
        EXPECT_EQ(hostDecodeMarked(stored), password);
    }
}

TEST(ProxyStore, MarkedConstantsAreSharedWithTheHost) {
    testsupport::TempInstallation tmp;
    tmp.setSysConfig("SysCofig", "MarkedBaseKey", "1234");
    tmp.setSysConfig("SysCofig", "MarkedMultiplier", "52845");
    tmp.setSysConfig("SysCofig", "MarkedAddend", "22719");
    // The constants must be set before this write. The store encodes and the host decodes, each
    // taking them from the settings; if one side kept its own, the texts would not match.
    cc::WriteUserConfigNetWork(record(true, 0, "p", 1, true, "u", "shared secret"));
    const std::string stored =
        IniFile(tmp.path(kUserConfig)).readString("NetWork", "ProxyPassword", "");
    EXPECT_EQ(hostDecodeMarked(stored), "shared secret");
}

TEST(ProxyStore, APasswordTooLongForTheMarkedFormIsRefusedBeforeAnythingIsWritten) {
    testsupport::TempInstallation tmp;
    // 111 code page 936 bytes still give at most 255 characters; 112 do not,
    // and a cut form is one the host cannot read.
    EXPECT_EQ(cc::MaxMarkedPlainBytes(), 111u);
    const std::string longest(111, 'q'), tooLong(112, 'q');
    // Length counts in code page 936 bytes, two for this character: 55 make 110 and fit, 56 make
    // 112 and do not. In UTF-8 the 55 already take 165 bytes, so a check on the string's own size
    // would refuse them wrongly.
    const std::string wideLongest = [] {
        std::string s;
        for (int i = 0; i < 55; ++i)
            s += "密";
        return s;
    }();
    const std::string wideTooLong = wideLongest + "密";
    EXPECT_TRUE(cc::PasswordFitsUserConfig(longest));
    EXPECT_TRUE(cc::PasswordFitsUserConfig(wideLongest));
    EXPECT_FALSE(cc::PasswordFitsUserConfig(tooLong));
    EXPECT_FALSE(cc::PasswordFitsUserConfig(wideTooLong));

    for (const std::string &password : {longest, wideLongest}) {
        cc::WriteUserConfigNetWork(record(true, 0, "p", 1, true, "u", password));
        const std::string stored =
            IniFile(tmp.path(kUserConfig)).readString("NetWork", "ProxyPassword", "");
        // Three characters for the "(*)" mark, then at most 255 of encoded text.
        EXPECT_LE(stored.size(), 3u + 255u);
        EXPECT_EQ(hostDecodeMarked(stored), password);
    }
    const std::string before = tmp.readFile(kUserConfig);
    for (const std::string &password : {tooLong, wideTooLong}) {
        // Caught by hand and not with EXPECT_THROW, because the message matters as well as the
        // type.
        try {
            cc::WriteUserConfigNetWork(record(true, 0, "p2", 2, true, "u", password));
            ADD_FAILURE() << "a password of " << password.size() << " bytes was written";
        } catch (const std::invalid_argument &e) {
            EXPECT_STREQ(e.what(), cc::kPasswordTooLongMessage);
        }
        // Server and port in the refused record are new (p2 and 2), so even a partly written
        // section would show.
        EXPECT_EQ(tmp.readFile(kUserConfig), before);
        // One save of both files refuses before either is touched.
        cc::TProxyChange change;
        change.server = "p3";
        change.password = password;
        // The last argument makes the step cover UserConfig.ini too, and that file's limit then
        // decides for both. Nothing in this test has written proxy.ini, so its mere existence
        // afterwards would mean it was touched first.
        EXPECT_THROW(cc::ChangeProxyInfor(change, "NetWork", "", true), std::invalid_argument);
        EXPECT_FALSE(tmp.exists(kProxyIni));
        EXPECT_EQ(tmp.readFile(kUserConfig), before);
    }
}
