// The channel file writer and the channel commands of paramset, run as the
// programs they are.
#include "paramcenter/configcipher.h"
#include "platform/codec.h"
#include "platform/files.h"
#include "platform/inifile.h"
#include "support/installation.h"
#include "support/programs.h"

#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace {

using paramset::paramcenter::EncryptConfigData;
using paramset::paramcenter::kDefaultChannelFileKey;
using testsupport::testData;

using Outcome = testsupport::ProgramOutcome;

Outcome run(const testsupport::TempInstallation &inst, const std::string &program,
            const std::vector<std::string> &words) {
    return testsupport::runProgram(inst, program, words);
}

// Ends in a slash, so a file name is appended directly. The check test also expects this same path
// back at the start of the tool's output line.
const std::string kData = std::string(PARAMSET_TEST_DATA) + "/channels/";

// Results are compared byte for byte with stored files, so encryption has to give the same
// container for the same plaintext and key. Between them the three runs cover output to a named
// file, output to standard output, and both spellings of the option, "--key abc" and "--key=abc".
TEST(ChannelTool, WritesTheContainersOpensslWrites) {
    testsupport::TempInstallation inst;
    Outcome o = run(inst, "paramset-channel",
                    {"encrypt", kData + "basic.xml", inst.path("made/basic.chn")});
    EXPECT_EQ(o.exitCode, 0) << o.err;
    EXPECT_EQ(inst.readFile("made/basic.chn"), testData("channels/basic.chn"));

    // With no second path the container goes to standard output, where one added newline or
    // converted byte would break the comparison.
    o = run(inst, "paramset-channel", {"encrypt", "--key", "abc", kData + "basic.xml"});
    EXPECT_EQ(o.exitCode, 0) << o.err;
    EXPECT_EQ(o.out, testData("channels/basic-abc.chn"));

    o = run(inst, "paramset-channel", {"decrypt", "--key=abc", kData + "basic-abc.chn"});
    EXPECT_EQ(o.exitCode, 0) << o.err;
    EXPECT_EQ(o.out, testData("channels/basic.xml"));
}

// A plaintext written to a terminal cannot rewrite the screen: its controls
// are escaped (a document in code page 936 shown in UTF-8, as paramset
// decrypt-channel shows it); a pipe gets the bytes.
TEST(ChannelTool, DecryptsToATerminalWithItsControlsEscaped) {
    testsupport::TempInstallation inst;
    // plain holds the bytes that are encrypted, onTerminal the text looked for on the screen. In
    // the first case the single byte 1B must come out as the four characters \x1B, and the stray
    // byte FF is spelled out the same way.
    struct Case {
        std::string plain;
        std::string onTerminal;
    } cases[] = {
        {"<R>a\x1B]0;owned\x07\x1B[31m\xFF</R>\n", "<R>a\\x1B]0;owned\\x07\\x1B[31m\\xFF</R>\n"},
        {"<?xml version=\"1.0\" encoding=\"GBK\"?>\n<R>" + paramset::platform::toCp936("中文") +
             "</R>\n",
         "<R>中文</R>\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.onTerminal);
        std::string container;
        // Encrypted in this process under the default key, so the program can open the file
        // without a --key option.
        ASSERT_EQ(EncryptConfigData(c.plain, kDefaultChannelFileKey, container),
                  paramset::paramcenter::kCryptOk);
        inst.writeFile("F.chn", container);
        const auto shown =
            testsupport::runProgramOnTerminal("paramset-channel", {"decrypt", inst.path("F.chn")});
        EXPECT_EQ(shown.exitCode, 0) << shown.out;
        // A search rather than an equality, because in the second case the XML declaration comes
        // before the expected line.
        EXPECT_NE(shown.out.find(c.onTerminal), std::string::npos) << shown.out;
        EXPECT_EQ(shown.out.find('\x1B'), std::string::npos) << shown.out;
        // The same file read through captured output must give back the original bytes, with the
        // raw escapes and the code page 936 text unconverted.
        const Outcome piped = run(inst, "paramset-channel", {"decrypt", inst.path("F.chn")});
        EXPECT_EQ(piped.exitCode, 0) << piped.err;
        EXPECT_EQ(piped.out, c.plain);
    }
}

TEST(ChannelTool, ChecksWhatTheModuleWouldLoad) {
    testsupport::TempInstallation inst;
    Outcome o = run(inst, "paramset-channel", {"check", kData + "basic.chn"});
    EXPECT_EQ(o.exitCode, 0) << o.err;
    EXPECT_EQ(o.out, kData + "basic.chn: channels 1, menus 2, sub-menus 1\n");

    // Another key passes the check code but gives no document.
    o = run(inst, "paramset-channel", {"check", "--key", "other", kData + "basic.chn"});
    EXPECT_EQ(o.exitCode, 1);
    EXPECT_NE(o.err.find("not a channel document the module can load"), std::string::npos) << o.err;

    // Keeps the first 60 bytes of a valid container. The check code no longer agrees, and the run
    // must end with status 1 and print nothing on standard output, so that no part of a damaged
    // document passes for the whole.
    inst.writeFile("cut.chn", testData("channels/basic.chn").substr(0, 60));
    o = run(inst, "paramset-channel", {"decrypt", inst.path("cut.chn")});
    EXPECT_EQ(o.exitCode, 1);
    EXPECT_EQ(o.err,
              "paramset-channel: " + inst.path("cut.chn") + ": 解密源文件时校验码检查不一致。\n");
    EXPECT_EQ(o.out, "");

    // An empty plaintext is refused, and the refusal must not leave an output file behind.
    inst.writeFile("empty.txt", "");
    o = run(inst, "paramset-channel", {"encrypt", inst.path("empty.txt"), inst.path("e.chn")});
    EXPECT_EQ(o.exitCode, 1);
    EXPECT_FALSE(inst.exists("e.chn"));

    // Wrong usage ends with status 2, apart from the 1 given for a file that fails: no command, an
    // unknown command, no file, too many paths, and --key without a value. The first element
    // spells out its type because the bare braced lists after it give the compiler none to deduce.
    for (const std::vector<std::string> &words : {std::vector<std::string>{},
                                                  {"sign", "x"},
                                                  {"check"},
                                                  {"encrypt", "a", "b", "c"},
                                                  {"decrypt", "x", "--key"}}) {
        o = run(inst, "paramset-channel", words);
        EXPECT_EQ(o.exitCode, 2);
        EXPECT_NE(o.err.find("usage: paramset-channel"), std::string::npos);
    }
}

TEST(ChannelTool, DecryptsIntoAFifoAsARedirectionWouldAndLeavesItAFifo) {
    testsupport::TempInstallation inst;
    const std::string fifo = inst.path("plain.fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    std::string heard;
    // Opening a FIFO blocks until its other end is opened too, so the reader needs a thread of its
    // own, started before the program runs. "<unread>" keeps a failed read distinct from an empty
    // one.
    std::thread reader([&] { heard = paramset::platform::readFile(fifo).value_or("<unread>"); });
    Outcome o = run(inst, "paramset-channel", {"decrypt", kData + "basic.chn", fifo});
    // The join must come before heard is examined, since the thread writes to it.
    reader.join();
    EXPECT_EQ(o.exitCode, 0) << o.err;
    EXPECT_EQ(heard, testData("channels/basic.xml"));
    // lstat looks at the path itself without following a link, so a regular file or a link put in
    // the FIFO's place would both be noticed.
    struct stat st {};
    ASSERT_EQ(::lstat(fifo.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

// Gives each test an installation with a main frame channel file and one sub-application, GS,
// whose menu hangs under a parent code that neither file describes.
class ParamsetChannels : public ::testing::Test {
protected:
    void SetUp() override {
        paramset::platform::IniFile ini(inst_.path("Tessel.ini"));
        ini.writeString("MainFrame", "ChannelFile", "ZVChannel.chn");
        ini.save();
        testsupport::SubAppEntry app;
        app.code = "GS";
        app.folder = "apps/GS/";
        app.channelFile = "GS.chn";
        inst_.addSubApp(app);
        // The icon path uses a backslash, which the printed tree must show as a slash. Channel c2
        // has no CHANEL element and its single menu is coded "off", the code made unusable below,
        // so neither belongs in the pruned model.
        write("ZVChannel.chn",
              "<R><CHANELS><CHANEL><ID>c1</ID><ICONNORMAL>img\\c1.png</ICONNORMAL>"
              "<DISPLAYNAME>系统</DISPLAYNAME></CHANEL></CHANELS><MENUES>"
              "<MENUE><CHANELID>c1</CHANELID><CODE>m1</CODE><DISPLAYNAME>网络</DISPLAYNAME></MENUE>"
              "<MENUE><CHANELID>c2</CHANELID><CODE>off</CODE></MENUE>"
              "</MENUES></R>");
        write("apps/GS/GS.chn", "<R><MENUES><MENUE><CHANELID>c1</CHANELID><CODE>s1^x</CODE>"
                                "<PARENTCODE>p</PARENTCODE><ICONFOCUS>f.png</ICONFOCUS>"
                                "<DISPLAYNAME>子</DISPLAYNAME></MENUE></MENUES></R>");
        inst_.setSysConfig("FunctionRights", "Unusable", "off");
    }

    // Encrypts under the default key, which applies because SetUp configures no other. A failing
    // ASSERT returns from this function alone, so it has to return void, and SetUp would carry on
    // without the file.
    void write(const std::string &relative, const std::string &plain) {
        std::string container;
        ASSERT_EQ(EncryptConfigData(plain, std::string(kDefaultChannelFileKey), container), 0);
        inst_.writeFile(relative, container);
    }

    testsupport::TempInstallation inst_;
};

TEST_F(ParamsetChannels, PrintsThePrunedModelAsATree) {
    const std::string h = inst_.home();
    Outcome o = run(inst_, "paramset", {"--home", h, "channels"});
    ASSERT_EQ(o.exitCode, 0) << o.err;
    // An icon the file leaves out prints as the bare folder, as with the focus icon of c1. Parent
    // p is a placeholder made for s1^x: its key stands in parentheses, its name and application
    // are dashes and its icon values are empty, leaving a trailing space on those lines. The
    // child's icons start from apps/GS/, the folder of its own application.
    EXPECT_EQ(o.out, "c1  系统\n"
                     "    icon  " +
                         h +
                         "img/c1.png\n"
                         "    focus " +
                         h +
                         "\n"
                         "  m1  网络  [ZV]\n"
                         "      icon  " +
                         h +
                         "\n"
                         "      focus " +
                         h +
                         "\n"
                         "  (p)  -  [-]\n"
                         "      icon  \n"
                         "      focus \n"
                         "      s1^x  子  [GS]\n"
                         "          icon  " +
                         h +
                         "apps/GS/\n"
                         "          focus " +
                         h + "apps/GS/f.png\n");

    o = run(inst_, "paramset", {"--home", h, "--json", "channels"});
    ASSERT_EQ(o.exitCode, 0) << o.err;
    EXPECT_NE(o.out.find("\"id\":\"c1\""), std::string::npos) << o.out;
    // In JSON the placeholder keeps its key but has empty strings where the tree prints dashes.
    EXPECT_NE(o.out.find("\"key\":\"p\",\"code\":\"\",\"appCode\":\"\""), std::string::npos)
        << o.out;
    EXPECT_NE(o.out.find("\"code\":\"s1^x\",\"appCode\":\"GS\""), std::string::npos) << o.out;
    EXPECT_EQ(o.out.find("c2"), std::string::npos) << o.out;
}

TEST_F(ParamsetChannels, DecryptsOneChannelFileUnderTheInstallationsKey) {
    const std::string h = inst_.home();
    inst_.writeFile("abc.chn", testData("channels/basic-abc.chn"));
    Outcome o = run(inst_, "paramset", {"--home", h, "decrypt-channel", h + "abc.chn"});
    EXPECT_EQ(o.exitCode, 0) << o.err;
    // A wrong key is not an error here: the run still ends with status 0, and the output is simply
    // not the document.
    EXPECT_NE(o.out, testData("channels/basic.xml")); // the default key is not its key

    // The command line stays the same; the key now comes from the installation's settings, so the
    // next run opens the same file.
    inst_.setSysConfig("SysCofig", "ChannelFileKey", "abc");
    o = run(inst_, "paramset", {"--home", h, "decrypt-channel", h + "abc.chn"});
    EXPECT_EQ(o.exitCode, 0) << o.err;
    EXPECT_EQ(o.out, testData("channels/basic.xml"));

    o = run(inst_, "paramset", {"--home", h, "decrypt-channel", h + "none.chn"});
    EXPECT_EQ(o.exitCode, 1);
    EXPECT_EQ(o.err, "paramset: " + h + "none.chn: 该文件不存在！\n");
}

} // namespace
