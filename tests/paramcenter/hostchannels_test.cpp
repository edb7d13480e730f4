// The host calls of the channel loader, through the module's facade.
#include "host/hostlib.h"

#include "platform/codec.h"
#include "support/child.h"
#include "support/installation.h"

#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <fstream>
#include <memory>
#include <string>

namespace paramset::host {
namespace {

// The facade's calls take no installation argument. Constructing a TempInstallation is what
// directs them to its files, so it has to exist before the first call and outlive the last.
TEST(HostChannels, TheBaseApplicationIsTheMainFrame) {
    testsupport::TempInstallation inst;
    EXPECT_EQ(gsBaseAppCode(), "ZV");
}

// The text is cut at the first separator and then trimmed, so "a^b^c" gives "a" and "
// 70010001\t^x" loses both its space and its tab. A separator in first place leaves an empty head.
TEST(HostChannels, FetchHeadstrTrimTakesTheTrimmedHead) {
    const std::pair<const char *, const char *> cases[] = {
        {"70010001^page=2", "70010001"},
        {" 70010001\t^x", "70010001"},
        {"70010001", "70010001"},
        {"  70010001 \r\n", "70010001"},
        {"a^b^c", "a"},
        {"^suffix", ""},
        {"", ""},
    };
    for (const auto &[text, head] : cases)
        EXPECT_EQ(FetchHeadstrTrim(text, "^"), head) << text;
    // An empty separator cuts nothing, but the trimming still happens.
    EXPECT_EQ(FetchHeadstrTrim(" a^b ", ""), "a^b");
}

TEST(HostChannels, GetMsgFillsTheCatalogueTextWithTheFields) {
    testsupport::TempInstallation inst;
    // The catalogue is stored in code page 936, while the results are compared as UTF-8.
    inst.writeFile("Messages.ini", platform::toCp936("[Messages]\r\n"
                                                     "101024=文件[%2]出错（%1）%3\r\n"
                                                     "5=100%% %x\r\n"));
    // The byte 01 separates the fields: the first fills %1 and the second %2, whatever their order
    // in the text, and %3, which has no field, becomes empty. The hex escape ends at the slash; a
    // hexadecimal digit there would be taken into it.
    EXPECT_EQ(GetMsg(101024, std::string("70017016\x01/a/b.chn")),
              "文件[/a/b.chn]出错（70017016）");
    // Only a percent sign with a field number is replaced, so %% and %x stay as written.
    EXPECT_EQ(GetMsg(5, "x"), "100%% %x");
    // A number the catalogue lacks still says everything it was given.
    EXPECT_EQ(GetMsg(101026, std::string("70017016\x01/a/b.chn")), "[101026] 70017016 /a/b.chn");
}

TEST(HostChannels, CheckFunctionCanUseFollowsTheInstallationsList) {
    testsupport::TempInstallation inst;
    EXPECT_TRUE(CheckFunctionCanUse("70010001"));
    // Blanks around an item are ignored and so is letter case, but an item must match as a whole:
    // "abc" stays usable beside "abc-1".
    inst.setSysConfig("FunctionRights", "Unusable", " 70010001 ,abc-1,");
    EXPECT_FALSE(CheckFunctionCanUse("70010001"));
    EXPECT_FALSE(CheckFunctionCanUse("ABC-1"));
    EXPECT_TRUE(CheckFunctionCanUse("70010002"));
    EXPECT_TRUE(CheckFunctionCanUse("abc"));
    EXPECT_FALSE(CheckFunctionCanUse(""));
}

// The list is read again after every change of the file: a rewrite in place
// within one tick of the clock too, one made by another process, and
// whichever other settings files were read in between.
TEST(HostChannels, CheckFunctionCanUseSeesEveryChangeOfTheList) {
    testsupport::TempInstallation inst;
    const std::string file = inst.path("SysConfig.ini");
    // Each rewrite has the same length, one digit after the F, so the file's size cannot reveal
    // the change. The temporary stream is closed at the end of its statement, before the lambda
    // returns. The empty string is the result the child run is expected to hand back.
    const auto rewrite = [&](int i) {
        std::ofstream(file, std::ios::binary | std::ios::trunc)
            << "[FunctionRights]\r\nUnusable=F" << i % 10 << "\r\n";
        return std::string();
    };
    for (int i = 0; i < 20; ++i) {
        if (i % 3 == 0)
            ASSERT_EQ(testsupport::runInChild([&] { return rewrite(i); }), "");
        else
            rewrite(i);
        EXPECT_FALSE(CheckFunctionCanUse("F" + std::to_string(i % 10))) << "rewrite " << i;
        // The next digit's code must be usable, wrapping from F9 to F0, which shows that the list
        // was read and does not refuse everything.
        EXPECT_TRUE(CheckFunctionCanUse("F" + std::to_string((i + 1) % 10))) << "rewrite " << i;
        if (i % 2)
            GetUserConfigParam("S", "K", "");
    }
}

struct DocFree {
    void operator()(xmlDoc *doc) const { xmlFreeDoc(doc); }
};

// The prefixed x:ID comes first on purpose: libxml2 keeps the prefix apart from the node's name,
// so matching on the name alone would return "prefixed".
TEST(HostChannels, GetStringNodeReadsChildElementsOnly) {
    const std::string xml = "<MENUE CODE=\"attribute\" xmlns:x=\"urn:x\">"
                            "<x:ID>prefixed</x:ID>"
                            "<ID> 01 </ID><ID>second</ID>"
                            "<NAME>a<![CDATA[<b>]]>&amp;c</NAME>"
                            "<EMPTY/><code>lower</code>"
                            "<CDATA><![CDATA[x<y]]></CDATA>"
                            "<NESTED>a<i>b</i>c</NESTED><NOTED>a<!-- c -->b</NOTED>"
                            "</MENUE>";
    // CDATA sections stay separate nodes under these options, so the value of NAME has to be
    // joined from several pieces.
    std::unique_ptr<xmlDoc, DocFree> doc(
        xmlReadMemory(xml.data(), static_cast<int>(xml.size()), nullptr, nullptr, XML_PARSE_NONET));
    ASSERT_TRUE(doc);
    const xmlNode *menue = xmlDocGetRootElement(doc.get());
    // Of two elements with the same name the first counts, and its blanks are kept.
    EXPECT_EQ(GetStringNode(menue, "ID"), " 01 ");
    EXPECT_EQ(GetStringNode(menue, "NAME"), "a<b>&c");
    EXPECT_EQ(GetStringNode(menue, "EMPTY"), "");
    EXPECT_EQ(GetStringNode(menue, "CDATA"), "x<y");
    EXPECT_EQ(GetStringNode(menue, "NESTED"), "abc"); // the text of every descendant
    EXPECT_EQ(GetStringNode(menue, "NOTED"), "ab");
    EXPECT_EQ(GetStringNode(menue, "CODE"), ""); // neither the attribute nor <code>
    EXPECT_EQ(GetStringNode(menue, "MISSING"), "");
    EXPECT_EQ(GetStringNode(nullptr, "ID"), "");
}

} // namespace
} // namespace paramset::host
