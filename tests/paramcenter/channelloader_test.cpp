/*
 * Checks how encrypted channel files of a base application and its sub-applications become one
 * list of channels, menus and sub-menus. Each test fills a temporary installation with settings
 * and files, builds XML from small string helpers, encrypts it, loads it, and compares the result
 * flattened to text by describe(). Some tests hand XML straight to LoadChannelDocument or one file
 * to LoadChannelFile, to see the return value or the log. The last tests use the process-wide
 * list, which is built on first request and stays until FreeConfigChannelList, so settings and
 * files must be in place before that request.
 */
#include "paramcenter/channelloader.h"

#include "paramcenter/configcipher.h"
#include "platform/codec.h"
#include "platform/inifile.h"
#include "support/installation.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace paramset::paramcenter {
namespace {

using testsupport::SubAppEntry;
using testsupport::TempInstallation;

// Values go in unescaped, so a caller can pass markup such as entity references through them. An
// omitted icon yields an empty element, not a missing one.
std::string chanel(const std::string &id, const std::string &name, const std::string &focus = "",
                   const std::string &normal = "") {
    return "<CHANEL><ID>" + id + "</ID><ICONFOCUS>" + focus + "</ICONFOCUS><ICONNORMAL>" + normal +
           "</ICONNORMAL><DISPLAYNAME>" + name + "</DISPLAYNAME></CHANEL>";
}

// The argument order differs from the element order: the caption comes before the two icons so
// that these can be left out. An empty `parent` makes a top-level menu.
std::string menue(const std::string &channel, const std::string &code, const std::string &parent,
                  const std::string &name, const std::string &focus = "",
                  const std::string &normal = "") {
    return "<MENUE><CHANELID>" + channel + "</CHANELID><CODE>" + code + "</CODE><PARENTCODE>" +
           parent + "</PARENTCODE><ICONFOCUS>" + focus + "</ICONFOCUS><ICONNORMAL>" + normal +
           "</ICONNORMAL><DISPLAYNAME>" + name + "</DISPLAYNAME></MENUE>";
}

// Declares UTF-8; documents in another encoding are put together by the tests that need them.
std::string document(const std::string &chanels, const std::string &menues) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ROOT><CHANELS>" + chanels +
           "</CHANELS><MENUES>" + menues + "</MENUES></ROOT>";
}

// One line a channel: "ID:caption" then its menus as "key=code@app:caption"
// with their sub-menus in braces.
std::string describe(const TConfigChannelList &list) {
    std::string out;
    for (const auto &channel : list) {
        out += channel->ID + ":" + channel->DisplayName;
        for (const auto &menu : channel->Menus) {
            // A parent that exists only because a sub-menu named it has no code, application or
            // caption, so it prints as "key=@:" followed by its braces.
            out += " " + menu->Key + "=" + menu->Code + "@" + menu->AppCode() + ":" +
                   menu->DisplayName;
            if (menu->SubMenus.Count() > 0) {
                out += " {";
                // Goes one level down, since sub-menus are filed directly under a top-level menu.
                for (const auto &sub : menu->SubMenus)
                    out += " " + sub->Key + "=" + sub->Code + "@" + sub->AppCode() + ":" +
                           sub->DisplayName;
                out += " }";
            }
        }
        out += "\n";
    }
    return out;
}

// Holds a new temporary installation for each test, with the message texts and the base channel
// file name already set.
class ChannelLoaderTest : public ::testing::Test {
protected:
    // The log tests compare whole messages, so the templates are fixed here. %1 takes the error
    // number and %2 the file path, though the path comes first in the text. The file is stored in
    // code page 936, not in the UTF-8 of this source.
    void SetUp() override {
        inst_.writeFile("Messages.ini",
                        platform::toCp936("[Messages]\r\n"
                                          "101024=读取参数设置配置文件[%2]出错（%1）\r\n"
                                          "101026=解析参数设置配置文件[%2]出错（%1）\r\n"));
        setBaseChannelFile("ZVChannel.chn");
    }
    // The process-wide list outlives a test; without this the next one would be given channels of
    // an installation that is gone.
    void TearDown() override { FreeConfigChannelList(); }

    // The name is saved to disk first and the installation reopened afterwards, so that the
    // reopened one finds it.
    void setBaseChannelFile(const std::string &name) {
        platform::IniFile ini(inst_.path("Tessel.ini"));
        ini.writeString("MainFrame", "ChannelFile", name);
        ini.save();
        inst_.reopen();
    }

    // The code also names the folder and the file: "B1" is expected at apps/B1/B1.chn, which is
    // where the tests write it. Calling this writes no channel file.
    void addSubApp(const std::string &code, bool enabled = true) {
        SubAppEntry app;
        app.code = code;
        app.displayName = code;
        app.folder = "apps/" + code + "/";
        app.channelFile = code + ".chn";
        app.enabled = enabled;
        inst_.addSubApp(app);
    }

    // Encrypts `plain` under `key` and stores the container relative to the installation's root. A
    // failed assertion leaves only this helper, not the calling test.
    void writeChannelFile(const std::string &relative, const std::string &plain,
                          const std::string &key = std::string(kDefaultChannelFileKey)) {
        std::string container;
        ASSERT_EQ(EncryptConfigData(plain, key, container), kCryptOk);
        inst_.writeFile(relative, container);
    }

    // Several tests compare this with an empty string to show that a load had nothing to report.
    std::string debugLog() const { return inst_.readFile("log/Debug.log"); }

    // Loads without pruning, so channels without menus and unusable functions are still in the
    // result, unlike in GetConfigChannelList.
    TConfigChannelList loadAll() {
        TConfigChannelList list;
        LoadAllChannelFiles(list);
        return list;
    }

    TempInstallation inst_;
};

// Uses a stored container instead of one from EncryptConfigData, so a mistake shared by this
// program's encryption and decryption would still show.
TEST_F(ChannelLoaderTest, ReadsTheDocumentOfAContainerMadeWithOpenssl) {
    inst_.writeFile("ZVChannel.chn", testsupport::testData("channels/basic.chn"));
    TConfigChannelList list;
    LoadAllChannelFiles(list);
    // The second menu is a bare parent made for its sub-menu. In "70010002^page=2=70010002^page=2"
    // the key itself contains "=", and the middle "=" is the separator of describe().
    EXPECT_EQ(describe(list), "00-0001:网络设置 70010001=70010001@ZV:代理服务器 "
                              "70010009=@: { 70010002^page=2=70010002^page=2@ZV:业务服务器 }\n");
    TConfigChannel *channel = list.Items(0);
    EXPECT_EQ(channel->IconFocus(), inst_.home() + "img/net_focus.png");
    EXPECT_EQ(channel->IconNormal(), inst_.home() + "img/net.png");
    EXPECT_EQ(channel->Menus.Items(0)->IconFocus(), inst_.home() + "img/proxy_focus.png");
    // Absent icon values give the application's folder itself.
    EXPECT_EQ(channel->Menus.Items(1)->SubMenus.Items(0)->IconNormal(), inst_.home());
}

// Sub-applications are registered as B1, OFF, A2 while their files are written in another order,
// so the result can follow neither the names nor the order of writing.
TEST_F(ChannelLoaderTest, LoadsTheBaseApplicationFirstThenEnabledSubApplicationsInOrder) {
    addSubApp("B1");
    addSubApp("OFF", false);
    addSubApp("A2");
    writeChannelFile("apps/A2/A2.chn",
                     document(chanel("ch-a", "甲") + chanel("ch-shared", "共享（A2）", "f.png"),
                              menue("ch-a", "A2-1", "", "甲一") +
                                  menue("ch-shared", "S-2", "", "共享二", "", "img\\s2.png")));
    writeChannelFile("apps/B1/B1.chn", document(chanel("ch-b", "乙") + chanel("ch-shared", "共享"),
                                                menue("ch-b", "B1-1", "", "乙一") +
                                                    menue("ch-shared", "S-1", "", "共享一")));
    writeChannelFile("apps/OFF/OFF.chn",
                     document(chanel("ch-off", "关"), menue("ch-off", "X", "", "关")));
    writeChannelFile("ZVChannel.chn",
                     document(chanel("ch-zv", "基础"), menue("ch-zv", "ZV-1", "", "基一")));

    TConfigChannelList list = loadAll();
    // ch-shared is in both B1 and A2. It keeps the place B1 gave it, takes the caption of A2,
    // which is loaded later, and collects the menus of both. OFF is disabled and leaves no trace.
    EXPECT_EQ(describe(list), "ch-zv:基础 ZV-1=ZV-1@ZV:基一\n"
                              "ch-b:乙 B1-1=B1-1@B1:乙一\n"
                              "ch-shared:共享（A2） S-1=S-1@B1:共享一 S-2=S-2@A2:共享二\n"
                              "ch-a:甲 A2-1=A2-1@A2:甲一\n");
    TConfigChannel *shared = nullptr;
    // The lookup ignores case: the files spell the identifier "ch-shared".
    ASSERT_TRUE(list.Find("CH-SHARED", shared));
    // Icons are relative to the folder of the application whose file named them.
    EXPECT_EQ(shared->IconFocus(), inst_.path("apps/A2/f.png"));
    // The file says "img\s2.png"; the backslash comes out as a forward slash.
    EXPECT_EQ(shared->Menus.Items(1)->IconNormal(), inst_.path("apps/A2/img/s2.png"));
    // S-1 names no icon and keeps the folder of B1, although A2 described the channel again
    // afterwards.
    EXPECT_EQ(shared->Menus.Items(0)->IconNormal(), inst_.path("apps/B1/"));
    EXPECT_EQ(debugLog(), "");
}

TEST_F(ChannelLoaderTest, FilesMenusUnderTheirParentCodes) {
    writeChannelFile(
        "ZVChannel.chn",
        document(chanel("c1", "一") + chanel("C1", "一（后）") + chanel("", "无标识"),
                 menue("c1", "top-a", "", "甲") +          // empty parent: top level
                     menue("c1", "top-b", "top-b", "乙") + // parent equal to code: top level
                     menue("c1", "sub-1", "orphan", "子一") +
                     menue("c1", "Sub-2", "sub-2", "子二") + // equal ignoring case only
                     menue("c1", "top-a", "", "甲（后）") +  // same keys: overwrites
                     menue("c2", "lonely", "", "独") +       // channel never described
                     menue("", "x", "", "no channel") + menue("c1", "", "", "no code")));
    // "C1" is the same channel as "c1": the first spelling of the identifier stays and the later
    // caption wins. Entries with no identifier, no channel or no code are dropped. "Sub-2" differs
    // from its parent "sub-2" in case, so it becomes a sub-menu instead of a top-level entry. c2
    // is created by its menu and has no caption.
    EXPECT_EQ(describe(loadAll()), "c1:一（后） top-a=top-a@ZV:甲（后） top-b=top-b@ZV:乙 "
                                   "orphan=@: { sub-1=sub-1@ZV:子一 } "
                                   "sub-2=@: { Sub-2=Sub-2@ZV:子二 }\n"
                                   "c2: lonely=lonely@ZV:独\n");
}

TEST_F(ChannelLoaderTest, ReadsOnlyTheFirstChanelsAndMenuesOfTheRoot) {
    writeChannelFile("ZVChannel.chn",
                     "<?xml version=\"1.0\"?><anything>"
                     "<chanels><CHANEL><ID>lower</ID></CHANEL></chanels>"
                     "<CHANELS><!-- a comment -->text<chanel><ID>k1</ID><DISPLAYNAME>小写"
                     "</DISPLAYNAME></chanel><OTHER><ID>o</ID></OTHER>"
                     "<CHANEL ID=\"attr\"/></CHANELS>"
                     "<CHANELS><CHANEL><ID>second</ID></CHANEL></CHANELS>"
                     "<MENUES><Menue><CHANELID>k1</CHANELID><CODE>m1</CODE></Menue>"
                     "<MENUE><CHANELID>k1</CHANELID><CODE>m2</CODE><CODE>ignored</CODE>"
                     "<DISPLAYNAME>  带空格  </DISPLAYNAME></MENUE></MENUES>"
                     "</anything>");
    // The root may have any name, but the lists must be spelled CHANELS and MENUES in capitals,
    // while their entries match in any case. An ID given as an attribute does not count, the
    // second CHANELS is not read, the first CODE wins over a repeated one, and spaces around a
    // caption survive.
    EXPECT_EQ(describe(loadAll()), "k1:小写 m1=m1@ZV: m2=m2@ZV:  带空格  \n");
}

// Values are read whole at every length (the parsed tree keeps short texts
// inside its nodes, longer ones apart), and every entry keeps its own icons
// however many the file describes, also when a later file describes some of
// the entries again.
TEST_F(ChannelLoaderTest, ReadsValuesOfEveryLengthWhole) {
    // Gives `length` letters running on from `seed` and wrapping after z: text(1, 3) is "bcd".
    // Each field uses a different seed, so a value that lands in the wrong field is noticed.
    auto text = [](int seed, int length) {
        std::string t;
        for (int i = 0; i < length; ++i)
            t.push_back(static_cast<char>('a' + (seed + i) % 26));
        return t;
    };
    // The number keeps the codes distinct while the tail makes them grow: code(2) is "m2cd".
    auto code = [&](int n) { return "m" + std::to_string(n) + text(n, n); };
    constexpr int kLongest = 40;
    std::string menues, again;
    for (int n = 0; n <= kLongest; ++n) {
        menues += menue("c", code(n), "", text(n + 1, n), text(n + 2, n), text(n + 3, n));
        // Only even entries are described again, so both overwritten and untouched ones can be
        // checked afterwards.
        if (n % 2 == 0)
            again += menue("c", code(n), "", "B" + text(n + 4, n), text(n + 5, n), "");
    }
    TConfigChannelList list;
    // No channel is described in either document; "c" comes into being through its menus. The
    // paths and folders need not exist, because the text is passed in directly.
    ASSERT_TRUE(LoadChannelDocument("A", document("", menues), "a.chn", "/a/", list));
    ASSERT_TRUE(LoadChannelDocument("B", document("", again), "b.chn", "/b/", list));
    TConfigChannel *channel = nullptr;
    ASSERT_TRUE(list.Find("c", channel));
    // 41 menus, not 62: the second document overwrites its 21 entries in place, and the index n
    // below still finds entry n.
    ASSERT_EQ(channel->Menus.Count(), kLongest + 1);
    for (int n = 0; n <= kLongest; ++n) {
        SCOPED_TRACE(n);
        const TChannelMenu *menu = channel->Menus.Items(n);
        EXPECT_EQ(menu->Code, code(n));
        // An entry described again belongs wholly to the later application. Its empty normal icon
        // gives the folder "/b/" and does not leave the earlier icon of A in place.
        if (n % 2 == 0) {
            EXPECT_EQ(menu->AppCode(), "B");
            EXPECT_EQ(menu->DisplayName, "B" + text(n + 4, n));
            EXPECT_EQ(menu->IconFocus(), "/b/" + text(n + 5, n));
            EXPECT_EQ(menu->IconNormal(), "/b/");
        } else {
            EXPECT_EQ(menu->AppCode(), "A");
            EXPECT_EQ(menu->DisplayName, text(n + 1, n));
            EXPECT_EQ(menu->IconFocus(), "/a/" + text(n + 2, n));
            EXPECT_EQ(menu->IconNormal(), "/a/" + text(n + 3, n));
        }
    }
}

TEST_F(ChannelLoaderTest, HonoursTheDeclaredEncodingOfTheDocument) {
    // The whole text, declaration included, is converted to code page 936, so the captions come
    // out right only if the parser goes by the declared GBK.
    const std::string gbk = platform::toCp936(
        "<?xml version=\"1.0\" encoding=\"GBK\"?><R><CHANELS>" + chanel("g", "参数设置中心") +
        "</CHANELS><MENUES>" + menue("g", "m", "", "系统运行参数") + "</MENUES></R>");
    writeChannelFile("ZVChannel.chn", gbk);
    EXPECT_EQ(describe(loadAll()), "g:参数设置中心 m=m@ZV:系统运行参数\n");
}

TEST_F(ChannelLoaderTest, UsesTheInstallationsChannelFileKey) {
    // This container was made under the key "abc" and does not open with the default one; the
    // setting has to be in place before the load.
    inst_.writeFile("ZVChannel.chn", testsupport::testData("channels/basic-abc.chn"));
    inst_.setSysConfig("SysCofig", "ChannelFileKey", "abc");
    EXPECT_EQ(loadAll().Count(), 1);
    EXPECT_EQ(debugLog(), "");
}

TEST_F(ChannelLoaderTest, LogsAndSkipsFilesThatCannotBeRead) {
    addSubApp("WK");   // written under another key: not a document
    addSubApp("CUT");  // truncated: fails the check code
    addSubApp("TXT");  // decrypts, but is not well-formed
    addSubApp("NONE"); // has no file at all
    addSubApp("OK");
    inst_.writeFile("apps/WK/WK.chn", testsupport::testData("channels/basic-abc.chn"));
    // Keeps the first 99 bytes of a good container.
    inst_.writeFile("apps/CUT/CUT.chn", testsupport::testData("channels/basic.chn").substr(0, 99));
    writeChannelFile("apps/TXT/TXT.chn", "<ROOT><CHANELS>");
    writeChannelFile("apps/OK/OK.chn", document(chanel("ok", "好"), menue("ok", "m", "", "菜单")));
    // An empty file is an error with its own message, whereas a missing one, as for NONE, is
    // passed over in silence.
    inst_.writeFile("ZVChannel.chn", "");

    // The four files that fail, the base application's among them, do not keep the later OK from
    // loading.
    EXPECT_EQ(describe(loadAll()), "ok:好 m=m@OK:菜单\n");
    const std::string log = debugLog();
    const std::string mismatch = "出错：Error [解密源文件时校验码检查不一致。]";
    EXPECT_NE(log.find("解密参数设置配置文件[" + inst_.path("ZVChannel.chn") +
                       "]出错：Error [没有传入解密源文件数据。]"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("解密参数设置配置文件[" + inst_.path("apps/CUT/CUT.chn") + "]" + mismatch),
              std::string::npos)
        << log;
    // A wrong key is not noticed while decrypting: the result simply is not XML. WK therefore ends
    // up with the same two messages as TXT, first 70017016 with the parser's reason and then
    // 70017017.
    for (const char *app : {"WK", "TXT"}) {
        const std::string path = inst_.path(std::string("apps/") + app + "/" + app + ".chn");
        EXPECT_NE(log.find("读取参数设置配置文件[" + path + "]出错（70017016）\n原因："),
                  std::string::npos)
            << app << "\n"
            << log;
        EXPECT_NE(log.find("读取参数设置配置文件[" + path + "]出错（70017017）"), std::string::npos)
            << app;
    }
    EXPECT_EQ(log.find("NONE"), std::string::npos);
}

TEST_F(ChannelLoaderTest, RefusesDocumentsWithEntitiesAndKeepsTheParserQuiet) {
    std::string uses;
    // 20000 references to a text of 100000 characters would expand to two thousand million
    // characters from a document of a few hundred kilobytes.
    for (int i = 0; i < 20000; ++i)
        uses += "&big;";
    const std::string entities = "<?xml version=\"1.0\"?>\n<!DOCTYPE ROOT [\n<!ENTITY big \"" +
                                 std::string(100000, 'x') + "\">]>\n<ROOT><CHANELS>" +
                                 chanel("c", uses) + "</CHANELS></ROOT>";
    // Bytes that are not GB2312: libxml2 used to print its own complaint.
    const std::string badBytes = "<?xml version=\"1.0\" encoding=\"GB2312\"?>\n<ROOT><CHANELS>" +
                                 chanel("c", "\xFF\xFF\x80") + "</CHANELS></ROOT>";
    TConfigChannelList list;
    // Covers both loads, since the parser could write to stderr by itself during either.
    testing::internal::CaptureStderr();
    // The path is used here only to name the document in the log; no file e.chn is written.
    EXPECT_FALSE(LoadChannelDocument("ZV", entities, inst_.path("e.chn"), inst_.home(), list));
    EXPECT_FALSE(LoadChannelDocument("ZV", badBytes, inst_.path("b.chn"), inst_.home(), list));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(list.Count(), 0);
    const std::string log = debugLog();
    EXPECT_NE(log.find("读取参数设置配置文件[" + inst_.path("e.chn") +
                       "]出错（70017016）\n原因：line 3: the document declares entities"),
              std::string::npos)
        << log;
    EXPECT_NE(
        log.find("读取参数设置配置文件[" + inst_.path("b.chn") + "]出错（70017016）\n原因：line "),
        std::string::npos)
        << log;
}

TEST_F(ChannelLoaderTest, LoadChannelFileReportsWhetherTheFileWasLoaded) {
    writeChannelFile("good.chn", document(chanel("c", "频道"), ""));
    writeChannelFile("bad.chn", "not xml");
    TConfigChannelList list;
    // An absent file counts as loaded and adds nothing; false is kept for a file that is there and
    // cannot be used.
    EXPECT_TRUE(LoadChannelFile("ZV", inst_.path("absent.chn"), inst_.home(), list));
    EXPECT_EQ(list.Count(), 0);
    // "not xml" is encrypted properly, so it is the parsing that fails here and not the
    // decryption.
    EXPECT_FALSE(LoadChannelFile("ZV", inst_.path("bad.chn"), inst_.home(), list));
    EXPECT_TRUE(LoadChannelFile("ZV", inst_.path("good.chn"), inst_.home(), list));
    EXPECT_EQ(list.Count(), 1);
}

TEST_F(ChannelLoaderTest, PruneDropsWhatTheHostDoesNotOffer) {
    writeChannelFile(
        "ZVChannel.chn",
        document(chanel("keep", "留") + chanel("gone", "全部不可用") + chanel("bare", "无菜单"),
                 menue("keep", "F1^suffix", "", "后缀") + menue("keep", "NO1^x", "", "不可用") +
                     menue("keep", "F2", "P", "子可用") + menue("keep", "no2", "P", "子不可用") +
                     menue("keep", "NO3", "Q", "全部子不可用") +
                     menue("gone", "NO1", "", "不可用一") + menue("gone", "NO4", "R", "不可用子")));
    // Spaces around the names and differences in case do not matter: " NO2 " rules out the menu
    // "no2", and "no4" rules out "NO4".
    inst_.setSysConfig("FunctionRights", "Unusable", "NO1, NO2 ,NO3,no4");
    TConfigChannelList list = loadAll();
    Prune(list);
    // Rights are compared with the part of the code before "^", so NO1 removes "NO1^x". P stays
    // for the one sub-menu it has left, while Q goes with its last one. The channel "gone" loses
    // everything and "bare" never had a menu, so neither remains.
    EXPECT_EQ(describe(list), "keep:留 F1^suffix=F1^suffix@ZV:后缀 P=@: { F2=F2@ZV:子可用 }\n");
}

TEST_F(ChannelLoaderTest, TheProcessWideListIsLoadedOnceUntilFreed) {
    writeChannelFile("ZVChannel.chn", document(chanel("c1", "一"), menue("c1", "m", "", "菜单")));
    const TConfigChannelList &list = GetConfigChannelList();
    EXPECT_EQ(describe(list), "c1:一 m=m@ZV:菜单\n");

    writeChannelFile("ZVChannel.chn", document(chanel("c2", "二"), menue("c2", "m", "", "菜单")));
    // The file has changed on disk, but the same object is returned and c1 can still be found in
    // it.
    EXPECT_EQ(&GetConfigChannelList(), &list);
    TConfigChannel *channel = nullptr;
    EXPECT_TRUE(FindConfigChannel("C1", channel));

    // From here on the test asks for the list again and does not use the earlier reference.
    FreeConfigChannelList();
    EXPECT_EQ(describe(GetConfigChannelList()), "c2:二 m=m@ZV:菜单\n");
    EXPECT_FALSE(FindConfigChannel("c1", channel));
    EXPECT_TRUE(FindConfigChannel("c2", channel));
    EXPECT_EQ(channel->DisplayName, "二");
}

// Nothing is kept across rebuilds: each one sees a new key, a new
// application, a file gone, a changed right, and logs a file that fails
// every time it fails.
TEST_F(ChannelLoaderTest, EveryRebuildSeesWhatChangedSinceTheLastLoad) {
    const std::string base = document(chanel("c1", "一"), menue("c1", "m", "", "菜单"));
    writeChannelFile("ZVChannel.chn", base);
    // Frees first, because GetConfigChannelList would otherwise return the list it already holds.
    // The result is a string of its own and stays valid when the next call frees the list.
    const auto rebuilt = [] {
        FreeConfigChannelList();
        return describe(GetConfigChannelList());
    };
    EXPECT_EQ(rebuilt(), "c1:一 m=m@ZV:菜单\n");

    addSubApp("WK");
    writeChannelFile("apps/WK/WK.chn", document(chanel("w", "外"), menue("w", "n", "", "子")));
    EXPECT_EQ(rebuilt(), "c1:一 m=m@ZV:菜单\nw:外 n=n@WK:子\n");

    // Only the key changes: neither file reads under it, and each rebuild
    // says so again.
    inst_.setSysConfig("SysCofig", "ChannelFileKey", "abc");
    EXPECT_EQ(rebuilt(), "");
    EXPECT_EQ(rebuilt(), "");
    const std::string wrongKey =
        "读取参数设置配置文件[" + inst_.path("ZVChannel.chn") + "]出错（70017017）";
    const std::string log = debugLog();
    // The second search starts one byte past the first match, so it succeeds only if the message
    // was logged at least twice, once for each of the two rebuilds above.
    const size_t first = log.find(wrongKey);
    ASSERT_NE(first, std::string::npos) << log;
    EXPECT_NE(log.find(wrongKey, first + 1), std::string::npos) << log;

    writeChannelFile("apps/WK/WK.chn", document(chanel("w", "外"), menue("w", "n", "", "子")),
                     "abc");
    // Only the file of WK has been rewritten under the new key; the base file still fails and is
    // skipped.
    EXPECT_EQ(rebuilt(), "w:外 n=n@WK:子\n");
    writeChannelFile("ZVChannel.chn", base, "abc");
    EXPECT_EQ(rebuilt(), "c1:一 m=m@ZV:菜单\nw:外 n=n@WK:子\n");
    // WK stays registered as a sub-application; without its file it simply contributes nothing.
    std::filesystem::remove(inst_.path("apps/WK/WK.chn"));
    EXPECT_EQ(rebuilt(), "c1:一 m=m@ZV:菜单\n");
    // With "m" unusable, c1 loses its only menu and is dropped too. Clearing the setting brings it
    // back, as pruning alters the list and not the file.
    inst_.setSysConfig("FunctionRights", "Unusable", "m");
    EXPECT_EQ(rebuilt(), "");
    inst_.setSysConfig("FunctionRights", "Unusable", "");
    EXPECT_EQ(rebuilt(), "c1:一 m=m@ZV:菜单\n");
}

TEST_F(ChannelLoaderTest, TheProcessWideListIsPruned) {
    writeChannelFile("ZVChannel.chn",
                     document(chanel("c1", "一") + chanel("c2", "二"),
                              menue("c1", "ok", "", "可用") + menue("c2", "off", "", "不可用")));
    inst_.setSysConfig("FunctionRights", "Unusable", "off");
    // Prune is not called here: building the process-wide list includes it, and c2 disappears with
    // its only menu.
    EXPECT_EQ(describe(GetConfigChannelList()), "c1:一 ok=ok@ZV:可用\n");
}

} // namespace
} // namespace paramset::paramcenter
