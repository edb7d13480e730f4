#include "platform/codec.h"
#include "platform/files.h"
#include "platform/inifile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

using paramset::platform::IniFile;

namespace {

class IniFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/paramset-ini-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = std::string(tmpl) + "/";
    }
    void TearDown() override { std::system(("rm -rf '" + dir_ + "'").c_str()); }
    std::string write(const std::string &bytes) {
        std::string path = dir_ + "t.ini";
        paramset::platform::writeFileAtomically(path, bytes);
        return path;
    }
    std::string dir_;
};

TEST_F(IniFileTest, ReadsWithProfileSemantics) {
    IniFile ini(write("; comment\r\n[Net]\r\n  Port =  81 \r\nport=82\r\nName=a=b\r\n"
                      "[net]\r\nPort=99\r\n[Other]\r\nx=\r\nbad line\r\n"));
    EXPECT_EQ(ini.readInteger("NET", "PORT", 0), 81); // first match wins, trimmed
    EXPECT_EQ(ini.readString("Net", "name", ""), "a=b");
    EXPECT_EQ(ini.readString("Other", "x", "d"), "");  // present but empty
    EXPECT_EQ(ini.readString("Other", "y", "d"), "d"); // missing key
    EXPECT_EQ(ini.readString("None", "x", "d"), "d");  // missing section
    EXPECT_EQ(ini.readInteger("Other", "x", 7), 7);    // not a number
    EXPECT_TRUE(ini.hasSection("OTHER"));
}

TEST_F(IniFileTest, MissingFileGivesDefaults) {
    IniFile ini(dir_ + "none.ini");
    EXPECT_FALSE(ini.existed());
    EXPECT_EQ(ini.readInteger("a", "b", 8080), 8080);
    EXPECT_TRUE(ini.sectionValues("a").empty());
}

TEST_F(IniFileTest, WriteChangesOnlyTheLineConcerned) {
    const std::string original = "; keep me  \r\n[A]\r\nx = 1\r\n\r\n[B]\r\ny=2\r\n";
    std::string path = write(original);
    IniFile ini(path);
    ini.writeString("a", "X", "5");
    ini.writeString("B", "z", "3");
    ini.writeString("C", "w", "4");
    ini.save();
    EXPECT_EQ(*paramset::platform::readFile(path),
              "; keep me  \r\n[A]\r\nx =5\r\n\r\n[B]\r\ny=2\r\nz=3\r\n\r\n[C]\r\nw=4\r\n");
}

TEST_F(IniFileTest, SectionsAreFoundAfterWritesMovedTheirLines) {
    IniFile ini(write("[A]\r\nx=1\r\n[B]\r\ny=2\r\n[C]\r\nz=3\r\n[b]\r\ny=shadowed\r\n"));
    for (int i = 0; i < 3; ++i)
        ini.writeInteger("a", "n" + std::to_string(i), i); // every header below moves down
    ini.writeString("D", "w", "4");
    ini.writeString("c", "v", "5");
    EXPECT_EQ(ini.readString("B", "y", ""), "2");
    EXPECT_EQ(ini.readString("C", "z", ""), "3");
    EXPECT_EQ(ini.readString("C", "v", ""), "5");
    EXPECT_EQ(ini.readString("d", "W", ""), "4");
    EXPECT_EQ(ini.readInteger("A", "n2", -1), 2);
    EXPECT_EQ(ini.text(), "[A]\r\nx=1\r\nn0=0\r\nn1=1\r\nn2=2\r\n[B]\r\ny=2\r\n[C]\r\nz=3\r\n"
                          "v=5\r\n[b]\r\ny=shadowed\r\n\r\n[D]\r\nw=4\r\n");
}

TEST_F(IniFileTest, NewKeyGoesAfterTheSectionsLastEntryAndKeepsLineEndings) {
    std::string path = write("[A]\nx=1\n\n[B]\ny=2");
    IniFile ini(path);
    ini.writeInteger("A", "n", -3);
    ini.writeInteger("B", "m", 4);
    ini.save();
    EXPECT_EQ(*paramset::platform::readFile(path), "[A]\nx=1\nn=-3\n\n[B]\ny=2\nm=4\n");
}

TEST_F(IniFileTest, TextsAreCodePage936OnDisk) {
    std::string path = dir_ + "cn.ini";
    IniFile ini(path);
    ini.writeString("网络", "名称", "代理服务器");
    ini.save();
    std::string bytes = *paramset::platform::readFile(path);
    EXPECT_NE(bytes.find(paramset::platform::toCp936("代理服务器")), std::string::npos);
    EXPECT_EQ(IniFile(path).readString("网络", "名称", ""), "代理服务器");
}

TEST_F(IniFileTest, SectionValuesKeepFileOrderAndDuplicates) {
    IniFile ini(write("[S]\nb=2\na=1\nb=3\n;c=4\n[T]\nd=5\n"));
    auto values = ini.sectionValues("s");
    ASSERT_EQ(values.size(), 3u);
    EXPECT_EQ(values[0].second, "2");
    EXPECT_EQ(values[1].second, "1");
    EXPECT_EQ(values[2].second, "3");
}

// Trail bytes of code page 936 include ASCII letters; names must not be
// folded byte by byte ("\xB0\x41" and "\xB0\x61" are different characters).
TEST_F(IniFileTest, NamesAreNotFoldedInsideMultiByteCharacters) {
    IniFile ini(write("[S]\n\xB0\x41=1\n"));
    EXPECT_EQ(ini.readString("S", paramset::platform::fromCp936("\xB0\x61"), "none"), "none");
    EXPECT_EQ(ini.readString("S", paramset::platform::fromCp936("\xB0\x41"), "none"), "1");
}

TEST_F(IniFileTest, ValuesThatCannotBeStoredAreRefused) {
    IniFile ini(dir_ + "x.ini");
    EXPECT_THROW(ini.writeString("S", "k", "\xF0\x9F\x98\x80"), paramset::platform::CodecError);
    // A line break would smuggle in a key of its own.
    EXPECT_THROW(ini.writeString("S", "ProxyServer", "h\r\nProxyEnable=1"), std::invalid_argument);
    EXPECT_THROW(ini.writeString("S\n[T]", "k", "v"), std::invalid_argument);
    EXPECT_EQ(ini.text(), "");
}

TEST_F(IniFileTest, NamesThatWouldNotReadBackAreRefused) {
    // Each of these would be written as a section or key the reader never
    // finds again, so every save would append another copy.
    const char *sections[] = {"A]B", "]", " A", "A "};
    const char *keys[] = {"a=b", " k", "k ", "", ";k", "[k"};
    IniFile ini(write("[S]\r\nk=1\r\n"));
    for (const char *section : sections)
        EXPECT_THROW(ini.writeString(section, "k", "v"), std::invalid_argument) << section;
    for (const char *key : keys)
        EXPECT_THROW(ini.writeString("S", key, "v"), std::invalid_argument) << key;
    EXPECT_EQ(ini.text(), "[S]\r\nk=1\r\n");
    // What may be written reads back as itself.
    for (const char *section : {"A[B", "", "网络 设置", "a;b"}) {
        ini.writeString(section, "k", section);
        ini.writeString(section, "k", section);
        EXPECT_EQ(ini.readString(section, "k", "none"), section);
    }
    EXPECT_EQ(ini.sectionNames().size(), 5u);
}

// A byte-order mark is kept on saving and never part of the first line.
TEST_F(IniFileTest, AByteOrderMarkIsKeptAndSkipped) {
    IniFile ini(write("\xEF\xBB\xBF[A]\r\nx=1\r\n"));
    EXPECT_EQ(ini.readString("a", "x", ""), "1");
    ini.writeString("A", "y", "2");
    EXPECT_EQ(ini.text(), "\xEF\xBB\xBF[A]\r\nx=1\r\ny=2\r\n");
    IniFile markOnly(write("\xEF\xBB\xBF"));
    markOnly.writeString("S", "k", "v");
    EXPECT_EQ(markOnly.text(), "\xEF\xBB\xBF[S]\r\nk=v\r\n");
}

// A copy has a whole file of its own: what one writes, the other does not
// see, and each finds its sections after its own lines moved.
TEST_F(IniFileTest, ACopyIsAFileOfItsOwn) {
    IniFile original(write("[A]\nx=1\n[B]\ny=2\n"));
    IniFile copy = original;
    copy.writeString("A", "n", "3"); // moves [B] down in the copy only
    copy.writeString("B", "y", "changed");
    original.writeString("C", "z", "4");
    EXPECT_EQ(copy.readString("B", "y", ""), "changed");
    EXPECT_EQ(copy.readString("C", "z", "none"), "none");
    EXPECT_EQ(original.readString("B", "y", ""), "2");
    EXPECT_EQ(original.readString("A", "n", "none"), "none");
    EXPECT_EQ(copy.text(), "[A]\nx=1\nn=3\n[B]\ny=changed\n");
    IniFile moved = std::move(copy);
    EXPECT_EQ(moved.readString("b", "Y", ""), "changed");
}

// The section index grows with the file; every header stays found.
TEST_F(IniFileTest, EverySectionOfALargeFileIsFound) {
    std::string text;
    for (int i = 0; i < 300; ++i)
        text += "[Section" + std::to_string(i) + "]\nk=" + std::to_string(i) + "\n";
    IniFile ini(write(text));
    for (int i = 0; i < 300; i += 7)
        EXPECT_EQ(ini.readInteger("SECTION" + std::to_string(i), "K", -1), i);
    for (int i = 300; i < 340; ++i)
        ini.writeInteger("Added" + std::to_string(i), "k", i);
    for (int i = 0; i < 340; i += 11)
        EXPECT_EQ(ini.readInteger((i < 300 ? "section" : "added") + std::to_string(i), "k", -1), i);
}

TEST(ParseInteger, AcceptsOnlyWholeDecimalNumbers) {
    using paramset::platform::parseInteger;
    EXPECT_EQ(parseInteger(" 42 "), 42);
    EXPECT_EQ(parseInteger("-7"), -7);
    EXPECT_EQ(parseInteger("+7"), 7);
    for (const char *bad : {"", "abc", "12a", "0x10", "99999999999", "1 2"})
        EXPECT_FALSE(parseInteger(bad).has_value()) << bad;
}

} // namespace
