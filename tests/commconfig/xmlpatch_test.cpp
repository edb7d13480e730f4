/*
 * Checks that XML texts can be replaced while the bytes around them stay as they were, whatever
 * the file's encoding. The first tests call replaceElementTexts on short strings, choosing an
 * element by its number. The file tests use XmlFileEditor instead: open, find a node in its tree,
 * call setText, then saveTo or patchedBytes. They build the expected result from the original
 * bytes with replaceOnce, so a change anywhere else in the file fails the comparison.
 */
#include "commconfig/commconfigmgr.h"
#include "commconfig/xmlpatch.h"
#include "platform/codec.h"
#include "support/installation.h"

#include <gtest/gtest.h>

#include <string>
#include <system_error>

using namespace paramset::commconfig;
using paramset::platform::toCp936;
using testsupport::TempInstallation;
using testsupport::testData;

namespace {

// from must occur exactly once in bytes.
std::string replaceOnce(std::string bytes, const std::string &from, const std::string &to) {
    // An EXPECT does not leave the function, so the later lines run even when from is missing.
    // Then at + 1 wraps round to 0, the second search also finds nothing, and only the first
    // expectation reports.
    size_t at = bytes.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    EXPECT_EQ(bytes.find(from, at + 1), std::string::npos) << from;
    // Replacing at npos would throw std::out_of_range and hide the clearer failure above.
    if (at != std::string::npos)
        bytes.replace(at, from.size(), to);
    return bytes;
}

// Both indexes count from 0, and at() throws std::out_of_range when the document has fewer
// entries. The node belongs to the editor's tree, so use it only while that editor lives.
xmlNode *firstServerField(xmlNode *root, size_t communication, size_t server, const char *field) {
    auto comms = childElements(childElement(root, "COMMUNICATIONS"));
    auto servers = childElements(childElement(comms.at(communication), "SERVERS"));
    return childElement(servers.at(server), field);
}

struct PatchCase {
    const char *what;
    std::string before;
    // Position in document order with the root as 0: in <r><x/></r> the x is 1.
    size_t element;
    std::string text;
    std::string after;
};

} // namespace

TEST(XmlPatch, ChangesOnlyTheContentOfTheChosenElement) {
    // For the row on document order, r is 0, the outer x is 1, the x inside it is 2 and the last x
    // is 3. The carriage return has to be written as &#13; because an XML parser turns a bare one
    // into a line feed. The row with \r\n between elements would fail if the document were written
    // anew from a parsed tree, for the same reason.
    const PatchCase cases[] = {
        {"markup inside a comment is not an element", "<r><!-- <x>y</x> --><x>old</x></r>", 1,
         "new", "<r><!-- <x>y</x> --><x>new</x></r>"},
        {"quoted '>' in attributes, processing instructions",
         "<?xml version=\"1.0\"?><?pi <x>?><r><x a='>' b=\">\">old</x></r>", 1, "new",
         "<?xml version=\"1.0\"?><?pi <x>?><r><x a='>' b=\">\">new</x></r>"},
        {"an internal subset with markup in literals and comments",
         "<!DOCTYPE r [<!-- ] > --><!NOTATION n SYSTEM \"<b>]>x</b>\"><!ATTLIST x a CDATA \">\">]>"
         "<r><x>old</x></r>",
         1, "new",
         "<!DOCTYPE r [<!-- ] > --><!NOTATION n SYSTEM \"<b>]>x</b>\"><!ATTLIST x a CDATA \">\">]>"
         "<r><x>new</x></r>"},
        {"CDATA content is text", "<r><x><![CDATA[<y>]]></x><y>1</y></r>", 1, "new",
         "<r><x>new</x><y>1</y></r>"},
        {"an empty-element tag opens up", "<r><x a=\"1\"/></r>", 1, "new",
         "<r><x a=\"1\">new</x></r>"},
        {"an empty-element tag stays for an empty text", "<r><x /></r>", 1, "", "<r><x /></r>"},
        {"an element can be emptied", "<r><x>old</x></r>", 1, "", "<r><x></x></r>"},
        {"markup characters and carriage returns are escaped", "<r><x>old</x></r>", 1, "a<b&c>d\r",
         "<r><x>a&lt;b&amp;c&gt;d&#13;</x></r>"},
        {"a UTF-8 file with byte order mark", "\xEF\xBB\xBF<r><x>旧</x></r>", 1, "新",
         "\xEF\xBB\xBF<r><x>新</x></r>"},
        {"elements count in document order", "<r><x><x>in</x></x><x>old</x></r>", 3, "new",
         "<r><x><x>in</x></x><x>new</x></r>"},
        {"prefixed names", "<r xmlns:p=\"u\"><p:x>old</p:x></r>", 1, "new",
         "<r xmlns:p=\"u\"><p:x>new</p:x></r>"},
        {"references and line ends elsewhere survive", "<r>\r\n<a>&amp;&#65;</a>\r\n<x>old</x></r>",
         2, "new", "<r>\r\n<a>&amp;&#65;</a>\r\n<x>new</x></r>"},
    };
    for (const PatchCase &c : cases)
        EXPECT_EQ(replaceElementTexts(c.before, {{c.element, c.text}}), c.after) << c.what;
}

// Here after stays unused, since a refusal throws and gives back no bytes. "\xE4\xB8" is the first
// two bytes of a three-byte character, and \x01 is not allowed in XML 1.0 even as a reference. In
// the last row, expanding &e; would bring in a b element that has no tag of its own in the body,
// so counting elements in the text and in the tree could disagree.
TEST(XmlPatch, RefusesWhatItCannotWriteFaithfully) {
    const PatchCase cases[] = {
        {"an element with child elements", "<r><x><y/></x></r>", 1, "t", ""},
        {"no such element", "<r><x/></r>", 2, "t", ""},
        {"a text without a code page 936 form",
         "<?xml version=\"1.0\" encoding=\"GB2312\"?><r><x/></r>", 1, "\xF0\x9F\x98\x80", ""},
        {"a torn UTF-8 text", "<r><x/></r>", 1, "\xE4\xB8", ""},
        {"a control character", "<r><x/></r>", 1, "a\x01", ""},
        {"an encoding we do not write",
         "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r><x/></r>", 1, "t", ""},
        {"a document that is not well-formed", "<r><x></r>", 1, "t", ""},
        {"a document that declares an entity",
         "<!DOCTYPE r [<!ENTITY e \"<b>]>x</b>\">]><r>&e;<x>old</x></r>", 1, "t", ""},
    };
    for (const PatchCase &c : cases)
        EXPECT_THROW(replaceElementTexts(c.before, {{c.element, c.text}}), XmlPatchError) << c.what;
}

class XmlPatchFiles : public ::testing::Test {
protected:
    // googletest builds a new fixture object for each test, so files written by one test are not
    // seen through another's inst.
    TempInstallation inst;
};

TEST_F(XmlPatchFiles, AGb2312FileKeepsEveryOtherByteAndItsEncoding) {
    const std::string original = testData("commfiles/main-gb2312.ncc");
    inst.writeFile("main.ncc", original);
    XmlFileEditor editor(inst.path("main.ncc"));
    editor.setText(firstServerField(editor.documentElement(), 0, 0, "SERVERIP"),
                   "更新.example.test");
    editor.setText(firstServerField(editor.documentElement(), 0, 0, "PORT"), "9001");
    editor.saveTo(inst.path("main.ncc"));

    // The expected address is in code page 936 bytes, because the new text must follow the file's
    // encoding and not the UTF-8 of this source.
    std::string expected = replaceOnce(original, "<SERVERIP>update.example.test</SERVERIP>",
                                       "<SERVERIP>" + toCp936("更新.example.test") + "</SERVERIP>");
    expected = replaceOnce(expected, "<PORT>8001</PORT>", "<PORT>9001</PORT>");
    EXPECT_EQ(inst.readFile("main.ncc"), expected);

    // Comparing bytes does not show that the program can still read the file, so the saved file is
    // also loaded through the manager.
    TCommuniConfigMgr m(true);
    std::string message;
    ASSERT_TRUE(m.Load(inst.path("main.ncc"), message)) << message;
    EXPECT_EQ(m.Items(0)->GetServer(0)->address, "更新.example.test");
    EXPECT_EQ(m.Items(0)->GetServer(0)->port, 9001);
    // This text was not edited. 镕 is not in GB2312 itself but is in code page 936, so the file
    // must be read as the wider set despite its declaration.
    EXPECT_EQ(m.Items(0)->GetDescribe(), "升级服务器（镕）");
}

TEST_F(XmlPatchFiles, AGbkFileWithLookalikeTrailBytesIsScannedByCharacter) {
    // The first server's action holds 乚 (0x81 0x5D) before "]>": read as
    // bytes it would close the CDATA section early.
    const std::string original = testData("commfiles/sub-gbk.ncc");
    // With two arguments the constructor takes the bytes themselves and a name, so no file is
    // needed here.
    XmlFileEditor editor(original, "sub-gbk.ncc");
    // Both edited elements come after the CDATA section of the first server. A scan that left the
    // section too early would put the new texts in the wrong place or refuse the document.
    editor.setText(firstServerField(editor.documentElement(), 0, 1, "SERVERIP"), "二号服务器");
    editor.setText(firstServerField(editor.documentElement(), 1, 0, "PORT"), "7100");
    std::string expected = replaceOnce(original, "<SERVERIP>gs2.example.test</SERVERIP>",
                                       "<SERVERIP>" + toCp936("二号服务器") + "</SERVERIP>");
    expected = replaceOnce(expected, "<PORT/>", "<PORT>7100</PORT>");
    EXPECT_EQ(editor.patchedBytes(), expected);
    // The document in memory shows the change too.
    EXPECT_EQ(elementText(firstServerField(editor.documentElement(), 1, 0, "PORT")), "7100");
}

TEST_F(XmlPatchFiles, AFailedSaveLeavesTheFileAsItWas) {
    const std::string original = testData("commfiles/main-gb2312.ncc");
    inst.writeFile("main.ncc", original);
    {
        XmlFileEditor editor(inst.path("main.ncc"));
        // setText has to accept this text, since it stands outside the EXPECT_THROW; the refusal
        // is expected only when saving.
        editor.setText(firstServerField(editor.documentElement(), 0, 0, "SERVERIP"),
                       "\xF0\x9F\x98\x80"); // no code page 936 form
        EXPECT_THROW(editor.saveTo(inst.path("main.ncc")), XmlPatchError);
    }
    {
        // A plain file stands where the target path needs a folder, so the save fails in the file
        // system and not in the conversion. That is why the expected type is std::system_error
        // here and XmlPatchError above.
        inst.writeFile("plain", "a file, not a folder");
        XmlFileEditor editor(inst.path("main.ncc"));
        editor.setText(firstServerField(editor.documentElement(), 0, 0, "PORT"), "1");
        EXPECT_THROW(editor.saveTo(inst.path("plain/main.ncc")), std::system_error);
    }
    EXPECT_EQ(inst.readFile("main.ncc"), original);
}

TEST_F(XmlPatchFiles, SavesToAnotherFileAndLeavesTheSourceAlone) {
    const std::string original = testData("commfiles/sub-gbk.ncc");
    inst.writeFile("apps/GS/GS.ncc", original);
    XmlFileEditor editor(inst.path("apps/GS/GS.ncc"));
    editor.setText(firstServerField(editor.documentElement(), 0, 0, "PORT"), "7009");
    // The test does not create this folder itself. The edit must appear only in the copy, while
    // the file the editor was opened from keeps its old port.
    editor.saveTo(inst.path("users/default/apps/GS/GS.ncc"));
    EXPECT_EQ(inst.readFile("apps/GS/GS.ncc"), original);
    EXPECT_EQ(inst.readFile("users/default/apps/GS/GS.ncc"),
              replaceOnce(original, "<PORT>7001</PORT>", "<PORT>7009</PORT>"));
}

TEST_F(XmlPatchFiles, OpeningAMissingOrBrokenFileFails) {
    // The constructor itself throws, with the same type for a file that is not there as for one
    // that is not well-formed, so a caller needs one handler for both.
    EXPECT_THROW(XmlFileEditor(inst.path("none.ncc")), XmlPatchError);
    inst.writeFile("broken.ncc", "<r>");
    EXPECT_THROW(XmlFileEditor(inst.path("broken.ncc")), XmlPatchError);
}
