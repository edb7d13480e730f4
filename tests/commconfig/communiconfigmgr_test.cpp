/*
 * Feeds communication files to TCommuniConfigMgr, from disk through Load or from a string through
 * LoadFromMemory, and compares the entries it then holds. A document that is missing or not
 * well-formed adds nothing, while a well-formed one with a bad communication keeps the entries
 * read before it; the message tells these cases apart and FailureReason gives the detail. New
 * entries go behind those already held. The constructor's argument decides whether the manager or
 * the caller has to delete them.
 */
#include "commconfig/commconfigmgr.h"
#include "support/installation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using paramset::commconfig::TCommuniConfigImpl;
using paramset::commconfig::TCommuniConfigMgr;
using testsupport::TempInstallation;
using testsupport::testData;

namespace {

const std::string kHead = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ROOT><COMMUNICATIONS>";
const std::string kTail = "</COMMUNICATIONS></ROOT>\n";

// Joins the entry names in order. An entry with an empty name still takes its place, so ",Y"
// stands for two entries and an empty text for none or for a single nameless one.
std::string names(const TCommuniConfigMgr &m) {
    std::string out;
    for (int32_t i = 0; i < m.Count(); ++i) {
        if (i)
            out += ',';
        out += m.Items(i)->GetName();
    }
    return out;
}

// The names are those held after the load, also when ok is false: a load that fails on a bad
// communication still leaves the earlier ones.
struct LoadCase {
    const char *what;
    std::string body; // inside COMMUNICATIONS
    bool ok;
    const char *names;
};

} // namespace

// Each test gets a fresh temporary installation, so the files one test writes are not there for
// the next.
class CommuniConfigMgrFiles : public ::testing::Test {
protected:
    TempInstallation inst;
};

TEST_F(CommuniConfigMgrFiles, MissingAndBrokenFilesAreReported) {
    // With true the manager owns its entries and frees them. The same manager goes through the
    // three failures below, and the count at the end shows that none of them left an entry behind.
    TCommuniConfigMgr m(true);
    std::string message;
    const std::string missing = inst.path("nothing.ncc");
    EXPECT_FALSE(m.Load(missing, message));
    EXPECT_EQ(message, "网络配置文件[" + missing + "]不存在,请检查配置!");

    // COMMUNICATIONS is never closed, so this file exists but is not well-formed. It gets the
    // message for a failed load, not the one for a missing file.
    inst.writeFile("broken.ncc", "<ROOT><COMMUNICATIONS></ROOT>");
    EXPECT_FALSE(m.Load(inst.path("broken.ncc"), message));
    EXPECT_EQ(message, "网络配置文件[" + inst.path("broken.ncc") + "]加载失败,请检查!");

    // A file that claims UTF-8 but is not is just as broken.
    inst.writeFile("bad-utf8.ncc", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><R>\xB9\xFA</R>");
    EXPECT_FALSE(m.Load(inst.path("bad-utf8.ncc"), message));
    EXPECT_EQ(message, "网络配置文件[" + inst.path("bad-utf8.ncc") + "]加载失败,请检查!");
    EXPECT_EQ(m.Count(), 0);
}

TEST_F(CommuniConfigMgrFiles, ReadsEveryFieldOfAGb2312FileWithCodePage936Characters) {
    TCommuniConfigMgr m(true);
    std::string message;
    ASSERT_TRUE(m.Load(std::string(PARAMSET_TEST_DATA) + "/commfiles/main-gb2312.ncc", message))
        << message;
    // Names keep the spelling and order of the file, and two that differ only in case remain two
    // entries. Stopping here on a mismatch also protects the lines below, which use the entries by
    // index.
    ASSERT_EQ(names(m), "AUTHCOMMUNICATION,BIZ1,BIZ2,authCommunication,BIZ4");

    const TCommuniConfigImpl &a = *m.Items(0);
    EXPECT_EQ(a.GetDescribe(), "升级服务器（镕）"); // 镕 is beyond GB2312
    ASSERT_EQ(a.GetServerCount(), 2);
    EXPECT_EQ(a.GetServer(0)->address, "update.example.test");
    EXPECT_EQ(a.GetServer(0)->port, 8001);
    EXPECT_EQ(a.GetServer(0)->action, "/upgrade/check.do");
    EXPECT_EQ(a.GetServer(1)->address, "10.0.0.2");
    EXPECT_EQ(a.GetServer(1)->action, "");
    EXPECT_EQ(a.GetServerType(), 1);
    EXPECT_EQ(a.GetTimeout(), 30000); // written as " 30000 "
    EXPECT_EQ(a.GetCommunType(), 2);
    EXPECT_EQ(a.GetCompressType(), 1);
    EXPECT_EQ(a.GetCompressComponent(), "zlib");
    EXPECT_EQ(a.GetCryptType(), 3);
    EXPECT_EQ(a.GetCryptComponent(), "des");
    EXPECT_EQ(a.GetSSLEnable(), 1);
    EXPECT_EQ(a.GetSSLMethod(), "TLSv1");
    EXPECT_EQ(a.GetSSLVerifyPeer(), 1);
    EXPECT_EQ(a.GetSSLFailIfNoPeerCert(), 0);
    EXPECT_EQ(a.GetSSLVerifyClientOnce(), 1);
    EXPECT_EQ(a.GetSSLCertDepth(), 9);
    // Empty names are ignored; the later of two equal names wins.
    EXPECT_EQ(a.GetExtValue("area"), "东区");
    EXPECT_EQ(a.GetExtValue(""), "");
    EXPECT_EQ(a.GetExtValue("mode"), "b");

    // Characters that have a meaning in XML, such as "&" here and "<" in the action below, come
    // back as plain text.
    EXPECT_EQ(m.Items(1)->GetDescribe(), "申报服务器 & 查询");
    EXPECT_EQ(m.Items(1)->GetServer(0)->port, 0); // empty PORT text
    EXPECT_EQ(m.Items(2)->GetServer(0)->action, "/a?b=<c>");
    EXPECT_EQ(m.Items(3)->GetServerCount(), 0);
    EXPECT_EQ(m.Items(4)->GetServerCount(), 0);
    // Five entries have the indexes 0 to 4, so 5 is the first one past the end. It gives null, as
    // a negative index does.
    EXPECT_EQ(m.Items(5), nullptr);
    EXPECT_EQ(m.Items(-1), nullptr);
}

TEST_F(CommuniConfigMgrFiles, ReadsAGbkFile) {
    TCommuniConfigMgr m(true);
    std::string message;
    ASSERT_TRUE(m.Load(std::string(PARAMSET_TEST_DATA) + "/commfiles/sub-gbk.ncc", message))
        << message;
    ASSERT_EQ(names(m), "GSCOMM,FPCOMM");
    EXPECT_EQ(m.Items(0)->GetDescribe(), "申报乗乚乛服务器");
    // In GBK 乚 is the bytes 81 5D, and 5D alone is "]". Followed by "]>" it makes the byte run of
    // "]]>", which ends a CDATA section, so a reader that looked for markup before decoding would
    // break the text here.
    EXPECT_EQ(m.Items(0)->GetServer(0)->action, "乚]><x/>");
    EXPECT_EQ(m.Items(0)->GetExtValue("组"), "怺");
    EXPECT_EQ(m.Items(0)->GetExtValue("readonly"), "0");
    EXPECT_EQ(m.Items(1)->GetDescribe(), "发票亐");
}

// The filter is compared without regard to case, but the entry keeps the file's own spelling:
// "biz2" finds BIZ2. It is not limited to one hit, as the second manager shows with two entries.
TEST_F(CommuniConfigMgrFiles, FilterKeepsOnlyTheNamedCommunicationIgnoringCase) {
    const std::string file = std::string(PARAMSET_TEST_DATA) + "/commfiles/main-gb2312.ncc";
    std::string message;
    TCommuniConfigMgr m(true);
    ASSERT_TRUE(m.Load(file, message, "biz2"));
    EXPECT_EQ(names(m), "BIZ2");
    TCommuniConfigMgr auth(true);
    ASSERT_TRUE(auth.Load(file, message, "AUTHCOMMUNICATION"));
    EXPECT_EQ(names(auth), "AUTHCOMMUNICATION,authCommunication");
}

TEST_F(CommuniConfigMgrFiles, LoadingTwiceAppendsEverythingAgain) {
    const std::string file = std::string(PARAMSET_TEST_DATA) + "/commfiles/sub-gbk.ncc";
    std::string message;
    TCommuniConfigMgr m(true);
    ASSERT_TRUE(m.Load(file, message));
    ASSERT_TRUE(m.Load(file, message));
    EXPECT_EQ(names(m), "GSCOMM,FPCOMM,GSCOMM,FPCOMM");
    // The second load makes objects of its own; sharing them would have an owning manager free the
    // same entry twice.
    EXPECT_NE(m.Items(0), m.Items(2));
    // FPCOMM now stands at 1 and 3. The search ignores case and gives the first.
    EXPECT_EQ(m.IndexOf("fpcomm"), 1);
    EXPECT_EQ(m.IndexOf("none"), -1);
}

TEST_F(CommuniConfigMgrFiles, DocumentsThatDeclareEntitiesAreNotLoaded) {
    // An external entity would read another file; internal ones used many
    // times expand to gigabytes. Nothing legitimate declares either.
    inst.writeFile("secret.txt", "SECRET");
    // The document itself stays near 200 KB: 100000 characters of entity text and 20000 uses of
    // five characters. Expanded, the description would have 20000 times 100000, or two thousand
    // million, characters.
    std::string big(100000, 'x');
    std::string uses;
    for (int i = 0; i < 20000; ++i)
        uses += "&big;";
    // The last case declares an entity and never uses it, so the declaration alone must be enough
    // for the refusal.
    const struct {
        const char *what;
        std::string document;
    } cases[] = {
        {"external", "<?xml version=\"1.0\"?>\n<!DOCTYPE ROOT [<!ENTITY x SYSTEM \"" +
                         inst.path("secret.txt") +
                         "\">]>\n<ROOT><COMMUNICATIONS><C><NAME>A&x;</NAME>"
                         "<DESCRIBE>&x;</DESCRIBE></C></COMMUNICATIONS></ROOT>"},
        {"internal, used 20000 times",
         "<?xml version=\"1.0\"?>\n<!DOCTYPE ROOT [\n<!ENTITY big \"" + big +
             "\">]>\n<ROOT><COMMUNICATIONS><C><NAME>A</NAME><DESCRIBE>" + uses +
             "</DESCRIBE></C></COMMUNICATIONS></ROOT>"},
        {"parameter", "<!DOCTYPE ROOT [<!ENTITY % p \"x\">]><ROOT><COMMUNICATIONS><C><NAME>A"
                      "</NAME></C></COMMUNICATIONS></ROOT>"},
    };
    for (const auto &c : cases) {
        inst.writeFile("entities.ncc", c.document);
        TCommuniConfigMgr m(true);
        std::string message;
        EXPECT_FALSE(m.Load(inst.path("entities.ncc"), message)) << c.what;
        EXPECT_EQ(message, "网络配置文件[" + inst.path("entities.ncc") + "]加载失败,请检查!")
            << c.what;
        // The message is the same as for a broken file; the entity declaration is named in
        // FailureReason alone.
        EXPECT_NE(m.FailureReason().find("declares entities"), std::string::npos)
            << c.what << ": " << m.FailureReason();
        EXPECT_EQ(m.Count(), 0) << c.what;
    }
}

TEST_F(CommuniConfigMgrFiles, AFailedLoadSaysWhereAndWhat) {
    const struct {
        const char *what;
        const char *document;
        const char *reason;
    } cases[] = {
        {"not well-formed", "<ROOT>\n<COMMUNICATIONS>\n</ROOT>", "line 3: "},
        {"no NAME", "<ROOT>\n<COMMUNICATIONS>\n<C><DESCRIBE/></C></COMMUNICATIONS></ROOT>",
         "line 3: C has no NAME"},
        {"a port that is no number",
         "<ROOT><COMMUNICATIONS>\n<C><NAME>A</NAME><SERVERS>\n<S><PORT>abc</PORT></S>"
         "</SERVERS></C></COMMUNICATIONS></ROOT>",
         "line 3: PORT is not a whole number"},
        {"empty", "", "Document is empty"},
    };
    for (const auto &c : cases) {
        inst.writeFile("bad.ncc", c.document);
        TCommuniConfigMgr m(true);
        std::string message;
        EXPECT_FALSE(m.Load(inst.path("bad.ncc"), message)) << c.what;
        EXPECT_NE(m.FailureReason().find(c.reason), std::string::npos)
            << c.what << ": " << m.FailureReason();
    }
}

// In the case with a missing NAME, X is kept, B stops the reading and Z is never reached, although
// Z is correct. That is a fault of format, with another message than a document that is not
// well-formed.
TEST(CommuniConfigMgr, ReadsTheStructureAsWritten) {
    const LoadCase cases[] = {
        {"no COMMUNICATIONS", "", true, ""},
        {"element names of communications are free", "<A><NAME>X</NAME></A><B><NAME>Y</NAME></B>",
         true, "X,Y"},
        {"comments and text between communications are not communications",
         "<!-- c --> text <A><NAME>X</NAME></A>", true, "X"},
        {"missing NAME keeps those read before", "<A><NAME>X</NAME></A><B/><C><NAME>Z</NAME></C>",
         false, "X"},
        {"names are not unique", "<A><NAME>X</NAME></A><A><NAME>X</NAME></A>", true, "X,X"},
        {"an empty NAME is a name", "<A><NAME/></A><B><NAME>Y</NAME></B>", true, ",Y"},
    };
    for (const LoadCase &c : cases) {
        std::string xml = kHead + c.body + kTail;
        // An empty body stands for a document with no COMMUNICATIONS element at all, so the usual
        // head and tail are not used. Such a document loads successfully and gives no entries.
        if (c.body.empty())
            xml = "<?xml version=\"1.0\"?><ROOT><OTHER/></ROOT>";
        TCommuniConfigMgr m(true);
        // The starting text shows that a successful load leaves the caller's message as it was.
        std::string message = "untouched";
        // The second argument names the document in the message; no file called f.ncc is written
        // here.
        EXPECT_EQ(m.LoadFromMemory(xml, "f.ncc", message), c.ok) << c.what;
        EXPECT_EQ(names(m), c.names) << c.what;
        EXPECT_EQ(message, c.ok ? "untouched" : "网络配置文件[f.ncc]格式不正确,请检查!") << c.what;
    }
}

// The list has to be a direct child of the document element and the first one there with that
// name. Where none fits, as with the prefixed name, the load still succeeds and holds nothing, so
// a true result does not mean that entries were found.
TEST(CommuniConfigMgr, OnlyChildrenOfTheFirstCommunicationsUnderTheDocumentElementCount) {
    const struct {
        const char *what;
        const char *document;
        const char *names;
    } cases[] = {
        {"a second COMMUNICATIONS is not read",
         "<R><COMMUNICATIONS><A><NAME>X</NAME></A></COMMUNICATIONS>"
         "<COMMUNICATIONS><A><NAME>Y</NAME></A></COMMUNICATIONS></R>",
         "X"},
        {"one further down is not the list",
         "<R><W><COMMUNICATIONS><A><NAME>Y</NAME></A></COMMUNICATIONS></W>"
         "<COMMUNICATIONS><A><NAME>X</NAME></A></COMMUNICATIONS></R>",
         "X"},
        {"nor is one inside a communication",
         "<R><COMMUNICATIONS><A><NAME>X</NAME><COMMUNICATIONS><B><NAME>Y</NAME></B>"
         "</COMMUNICATIONS></A></COMMUNICATIONS></R>",
         "X"},
        {"the document element's own name does not matter",
         "<COMMUNICATIONS><COMMUNICATIONS><A><NAME>X</NAME></A></COMMUNICATIONS></COMMUNICATIONS>",
         "X"},
        {"the document element is not the list",
         "<COMMUNICATIONS><A><NAME>X</NAME></A></COMMUNICATIONS>", ""},
        {"a prefixed name is another name",
         "<R xmlns:p=\"urn:p\"><p:COMMUNICATIONS><A><NAME>X</NAME></A></p:COMMUNICATIONS></R>", ""},
        {"text, comments and instructions around and after the communications",
         "<R><COMMUNICATIONS> lead <!-- c --><A><NAME>X</NAME></A> mid <?pi x?>"
         "<B><NAME>Y</NAME></B> tail <!-- end --></COMMUNICATIONS></R>",
         "X,Y"},
    };
    for (const auto &c : cases) {
        TCommuniConfigMgr m(true);
        std::string message;
        EXPECT_TRUE(m.LoadFromMemory(c.document, "f.ncc", message)) << c.what << ": " << message;
        EXPECT_EQ(names(m), c.names) << c.what;
    }
}

// A document is either well-formed or it is not: one that breaks after its
// first communications must not leave those in the manager.
TEST(CommuniConfigMgr, ADocumentBrokenFurtherOnAddsNothing) {
    const std::string good = kHead + "<A><NAME>X</NAME></A><A><NAME>Y</NAME></A>";
    const struct {
        const char *what;
        std::string document;
        const char *reason;
    } cases[] = {
        {"cut off after its communications", good, "line 2: "},
        {"an end tag that does not match", good + "\n</ROOT>", "line 3: "},
        {"bytes that are not UTF-8 in a later communication",
         good + "\n\n<A><NAME>\xB9\xFA</NAME></A>" + kTail, "line 4: "},
        // Were the bad communication reported, its file would look merely
        // misformatted; it is not a document at all.
        {"a communication without NAME and then a broken end",
         good + "<B/>\n<A><NAME>Z</NAME></A></COMMUNICATIONS>\n</WRONG>", "line 4: "},
        {"junk after the document element", good + kTail + "<AGAIN/>", "line 3: "},
    };
    for (const auto &c : cases) {
        TCommuniConfigMgr m(true);
        std::string message;
        // One entry is loaded first, so the check on the names shows both that nothing was added
        // and that a failed load does not clear what was there.
        ASSERT_TRUE(m.LoadFromMemory(kHead + "<A><NAME>KEEP</NAME></A>" + kTail, "f.ncc", message));
        EXPECT_FALSE(m.LoadFromMemory(c.document, "f.ncc", message)) << c.what;
        EXPECT_EQ(message, "网络配置文件[f.ncc]加载失败,请检查!") << c.what;
        EXPECT_EQ(names(m), "KEEP") << c.what;
        // Searching backwards from position 0 can match at the start alone, so the reason has to
        // begin with the line number and not just contain it.
        EXPECT_EQ(m.FailureReason().rfind(c.reason, 0), 0u) << c.what << ": " << m.FailureReason();
    }
}

TEST(CommuniConfigMgr, AFileOfThousandsOfCommunicationsIsReadWholeAndInOrder) {
    constexpr int kEntries = 5000;
    std::string xml = kHead;
    for (int i = 0; i < kEntries; ++i)
        xml += "\n<C><NAME>N" + std::to_string(i) + "</NAME><SERVERS><S><SERVERIP>h" +
               std::to_string(i) + "</SERVERIP><PORT>" + std::to_string(i) +
               "</PORT></S></SERVERS><EXT><E name=\"k\" value=\"" + std::to_string(i) +
               "\"/></EXT></C>";
    xml += kTail;
    TCommuniConfigMgr m(true);
    std::string message;
    ASSERT_TRUE(m.LoadFromMemory(xml, "f.ncc", message)) << message;
    // The loop uses each entry without a null check, so a wrong count has to end the test here.
    ASSERT_EQ(m.Count(), kEntries);
    for (int i = 0; i < kEntries; ++i) {
        const TCommuniConfigImpl &c = *m.Items(i);
        const std::string n = std::to_string(i);
        ASSERT_EQ(c.GetName(), "N" + n);
        ASSERT_EQ(c.GetServerCount(), 1) << n;
        EXPECT_EQ(c.GetServer(0)->address, "h" + n);
        EXPECT_EQ(c.GetServer(0)->port, i);
        EXPECT_EQ(c.GetExtValue("k"), n);
    }
    // A bad one near the end is found on its own line; those before it stay.
    xml.replace(xml.rfind("<PORT>"), 6, "<PORT>x");
    TCommuniConfigMgr bad(true);
    EXPECT_FALSE(bad.LoadFromMemory(xml, "f.ncc", message));
    EXPECT_EQ(message, "网络配置文件[f.ncc]格式不正确,请检查!");
    EXPECT_EQ(bad.Count(), kEntries - 1);
    EXPECT_EQ(bad.FailureReason(),
              "line " + std::to_string(kEntries + 2) + ": PORT is not a whole number");
}

// White space around the digits and a leading sign are accepted. A fraction, a hexadecimal form or
// trailing letters are not, and 99999999999 fails because it is beyond the 2147483647 a 32-bit
// value can hold. An empty TIMEOUT fails, whereas an empty PORT counts as not given and leaves 0.
TEST(CommuniConfigMgr, IntegerTextsMustBeWholeNumbers) {
    struct Case {
        const char *element;
        bool ok;
    } cases[] = {
        {"<SERVERS><S><PORT>abc</PORT></S></SERVERS>", false},
        {"<SERVERS><S><PORT>80x</PORT></S></SERVERS>", false},
        {"<SERVERS><S><PORT>\n  443\n</PORT></S></SERVERS>", true},
        {"<SERVERS><S><PORT>-1</PORT></S></SERVERS>", true},
        {"<TIMEOUT></TIMEOUT>", false}, // present but empty is not a number
        {"<TIMEOUT>1.5</TIMEOUT>", false},
        {"<SSLCERTDEPTH>99999999999</SSLCERTDEPTH>", false},
        {"<SSLCERTDEPTH>0x10</SSLCERTDEPTH>", false},
        {"<SERVERTYPE>+7</SERVERTYPE>", true},
        {"<COMPRESSCOMPONENT>abc</COMPRESSCOMPONENT>", true}, // a text field
    };
    for (const Case &c : cases) {
        // FIRST is correct and comes before the entry under test. A bad number therefore must
        // leave exactly FIRST: the faulty entry is dropped whole, not kept with a zero in that
        // field.
        const std::string xml =
            kHead + "<A><NAME>FIRST</NAME></A><A><NAME>X</NAME>" + c.element + "</A>" + kTail;
        TCommuniConfigMgr m(true);
        std::string message;
        EXPECT_EQ(m.LoadFromMemory(xml, "f.ncc", message), c.ok) << c.element;
        EXPECT_EQ(names(m), c.ok ? "FIRST,X" : "FIRST") << c.element;
        EXPECT_EQ(message, c.ok ? "" : "网络配置文件[f.ncc]格式不正确,请检查!") << c.element;
    }
}

// Empty elements leave the server's starting values, so an empty PORT is no error. A server with
// nothing in it still counts and keeps its place, which makes three here.
TEST(CommuniConfigMgr, AServerTakesOnlyItsNonEmptyTexts) {
    const std::string xml =
        kHead +
        "<A><NAME>X</NAME><SERVERS>"
        "<S><SERVERIP></SERVERIP><PORT></PORT><SERVERACTION/></S>"
        "<S><SERVERIP>h</SERVERIP><PORT>1</PORT><SERVERACTION>p</SERVERACTION></S>"
        "<S/></SERVERS></A>" +
        kTail;
    TCommuniConfigMgr m(true);
    std::string message;
    ASSERT_TRUE(m.LoadFromMemory(xml, "f.ncc", message));
    const TCommuniConfigImpl &c = *m.Items(0);
    ASSERT_EQ(c.GetServerCount(), 3);
    EXPECT_EQ(c.GetServer(0)->address, "");
    EXPECT_EQ(c.GetServer(0)->port, 0);
    EXPECT_EQ(c.GetServer(1)->address, "h");
    EXPECT_EQ(c.GetServer(1)->port, 1);
    EXPECT_EQ(c.GetServer(1)->action, "p");
    EXPECT_EQ(c.GetServer(2)->port, 0);
}

// The second E has no value, so reading stops there: "a" is kept and "c", although correct, is not
// read. The load still succeeds, and TIMEOUT after EXT shows that the rest of the communication is
// read as usual.
TEST(CommuniConfigMgr, AMalformedExtensionEndsTheExtensionValuesOnly) {
    const std::string xml = kHead +
                            "<A><NAME>X</NAME><EXT>"
                            "<E name=\"a\" value=\"1\"/><E name=\"b\"/><E name=\"c\" value=\"3\"/>"
                            "</EXT><TIMEOUT>5</TIMEOUT></A>" +
                            kTail;
    TCommuniConfigMgr m(true);
    std::string message;
    ASSERT_TRUE(m.LoadFromMemory(xml, "f.ncc", message));
    ASSERT_EQ(m.Count(), 1);
    EXPECT_EQ(m.Items(0)->GetExtValue("a"), "1");
    EXPECT_EQ(m.Items(0)->GetExtValue("c"), "");
    EXPECT_EQ(m.Items(0)->GetTimeout(), 5);
}

TEST(CommuniConfigMgr, EntriesOutliveAManagerThatDoesNotOwnThem) {
    const std::string xml = kHead + "<A><NAME>X</NAME></A><A><NAME>Y</NAME></A>" + kTail;
    std::vector<TCommuniConfigImpl *> taken;
    {
        // With false the entries belong to the caller, who has to collect the pointers before
        // Clear, since the manager gives no way to them afterwards.
        TCommuniConfigMgr m(false);
        std::string message;
        ASSERT_TRUE(m.LoadFromMemory(xml, "f.ncc", message));
        for (int32_t i = 0; i < m.Count(); ++i)
            taken.push_back(m.Items(i));
        // Clear empties the list without deleting the entries; the end of the block then destroys
        // the manager as well.
        m.Clear();
        EXPECT_EQ(m.Count(), 0);
    }
    ASSERT_EQ(taken.size(), 2u);
    // Reading a name after the manager is gone would touch freed memory if either step had deleted
    // the entry, and the deletes below would then free it twice.
    EXPECT_EQ(taken[1]->GetName(), "Y");
    for (TCommuniConfigImpl *entry : taken)
        delete entry;
}
