#include "platform/codec.h"

#include <gtest/gtest.h>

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
