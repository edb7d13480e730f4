// The module as the host sees it: loaded from its file, reached through its
// exported functions only.
#include "host/paramstring.h"
#include "platform/codec.h"
#include "platform/dynlib.h"
#include "support/commfiles.h"
#include "support/hostrecord.h"
#include "support/installation.h"

#include <paramset.h>
#include <paramset_exports.h>
#include <tessel.h>
#include <tessel_control.h>

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <iterator>
#include <set>
#include <string>
#include <thread>
#include <vector>

using paramset::platform::DynamicLibrary;

namespace {

const std::string kModule = std::string(PARAMSET_BIN_DIR) + "/libparamset.so";

using InitExport = uint8_t(PARAMSET_CALL *)(void *, char **);

// Asks nm for the symbols the file defines for dynamic linking. If the command cannot be started
// the set is empty, which fails the comparison instead of passing unnoticed.
std::set<std::string> definedDynamicSymbols(const std::string &file) {
    std::set<std::string> names;
    FILE *p = popen(("nm -D --defined-only '" + file + "'").c_str(), "r");
    if (!p)
        return names;
    std::array<char, 512> line{};
    while (fgets(line.data(), line.size(), p)) {
        std::string l = line.data();
        // The name is the last field of an nm line. Without a blank, npos + 1 wraps to 0 and the
        // whole line is taken. The line end is stripped, as it would make each name differ from
        // the expected one.
        size_t last = l.find_last_of(' ');
        std::string name = l.substr(last + 1);
        name.erase(name.find_last_not_of("\r\n") + 1);
        names.insert(name);
    }
    pclose(p);
    return names;
}

TEST(Exports, TheModuleExportsItsFunctionsAndNothingElse) {
    const std::set<std::string> expected(std::begin(kParamsetExports), std::end(kParamsetExports));
    EXPECT_EQ(definedDynamicSymbols(kModule), expected);
#ifdef PARAMSET_HAS_WINDOWS
    // The whole surface the host knows: nine window functions and three without.
    const std::set<std::string> twelve = {
        "InitSubModelParameter", "ReInitAppNetConfig",       "UpdateZVData",
        "ShowFrmNetConfig",      "ShowFrmNetConfigEx",       "ShowFrmNetConfigNew",
        "ShowFrmNetConfigNewEx", "ShowFrmDBConfig",          "ShowFrmCertConfig",
        "ShowFrmSysRunParam",    "ShowFrmSysRunParamCenter", "ShowFrmParamConfigCenter"};
    EXPECT_EQ(expected, twelve);
#endif
}

// A host that loads the module maps only what every call needs; the XML
// library, SQLite and libcurl come with the first call that uses them.
TEST(Exports, TheModuleNeedsNoLibraryThatOnlySomeCallsUse) {
    FILE *p = popen(("readelf -d '" + kModule + "'").c_str(), "r");
    ASSERT_TRUE(p);
    std::string needed;
    std::array<char, 512> line{};
    while (fgets(line.data(), line.size(), p))
        if (std::string(line.data()).find("(NEEDED)") != std::string::npos)
            needed += line.data();
    pclose(p);
    ASSERT_NE(needed.find("libc.so"), std::string::npos) << needed;
    for (const char *late : {"libcurl", "libxml2", "libsqlite3"})
        EXPECT_EQ(needed.find(late), std::string::npos) << late << " in\n" << needed;
}

class ExportCalls : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(module.open(kModule)) << module.error(); }
    InitExport get(const char *name) {
        auto fn = reinterpret_cast<InitExport>(module.entry(name));
        EXPECT_NE(fn, nullptr) << name;
        return fn;
    }
    // The module outlives the installation: the host frees the module's
    // objects through the module's code when it closes the installation.
    DynamicLibrary module;
    testsupport::TempInstallation inst;
};

TEST_F(ExportCalls, InitLeavesAnEmptyTextOnSuccess) {
    std::array<char, PARAMSET_RESULT_CAPACITY> buffer{};
    // Filled with a visible character first, so the zero found at the start must have been written
    // by the call and is not left over from initialisation.
    buffer.fill('x');
    char *ref = buffer.data();
    EXPECT_EQ(get("InitSubModelParameter")(nullptr, &ref), 1);
    EXPECT_EQ(buffer[0], '\0');
    buffer.fill('x');
    EXPECT_EQ(get("ReInitAppNetConfig")(nullptr, &ref), 1);
    EXPECT_EQ(buffer[0], '\0');
}

TEST_F(ExportCalls, NullResultReferencesAreSurvived) {
    // There are two ways to pass no buffer: no reference at all, and a reference to a null
    // pointer. Initialisation must succeed with both.
    char *nullBuffer = nullptr;
    EXPECT_EQ(get("InitSubModelParameter")(nullptr, nullptr), 1);
    EXPECT_EQ(get("InitSubModelParameter")(nullptr, &nullBuffer), 1);
}

TEST_F(ExportCalls, UpdateLeavesTheBufferAloneOnSuccessAndWritesCodePage936OnFailure) {
    std::array<char, PARAMSET_RESULT_CAPACITY> buffer{};
    std::snprintf(buffer.data(), buffer.size(), "untouched");
    char *ref = buffer.data();
    auto update = get("UpdateZVData");
    // Success leaves the text untouched here, unlike the two initialising exports, which empty it.
    // A caller must therefore go by the return value and not by the buffer.
    EXPECT_EQ(update(nullptr, &ref), 1); // no script
    EXPECT_STREQ(buffer.data(), "untouched");

    // A script that does run must be as silent as a missing one.
    inst.writeFile("AppComs/DB/MainDBUpScript.ini", "[SQLITE]\na=CREATE TABLE t(v)\n");
    EXPECT_EQ(update(nullptr, &ref), 1);
    EXPECT_STREQ(buffer.data(), "untouched");

    // The failure text holds "=" and ";", which travel escaped.
    inst.writeFile("AppComs/DB/MainDBUpScript.ini",
                   paramset::platform::toCp936("[SQLITE]\na=INSERT INTO 表;x=1\n"));
    EXPECT_EQ(update(nullptr, &ref), 0);
    std::string text = paramset::platform::fromCp936(buffer.data());
    // The text has the form name=value. A raw semicolon in the value would look like the end of
    // the pair, so none may appear, and the value must still be readable through GetParamValue.
    EXPECT_EQ(text.rfind("ResultMsgStr=", 0), 0u) << text;
    EXPECT_EQ(text.find(';'), std::string::npos) << text;
    EXPECT_FALSE(paramset::host::GetParamValue(text, "ResultMsgStr").empty());
}

// The buffer's size is not passed: a message longer than the agreed capacity is
// cut, on a character boundary, and terminated.
TEST_F(ExportCalls, ALongFailureIsCutToTheAgreedCapacity) {
    // The unknown table name is expected to come back in the error text, so 12000 letters make the
    // message longer than the buffer.
    std::string longName(12000, 'n');
    inst.writeFile("AppComs/DB/MainDBUpScript.ini",
                   paramset::platform::toCp936("[SQLITE]\na=SELECT * FROM 表" + longName + "\n"));
    // Sixteen extra bytes filled with '#' lie behind the agreed capacity; the first of them shows
    // whether the write ran over.
    std::array<char, PARAMSET_RESULT_CAPACITY + 16> buffer{};
    buffer.fill('#');
    char *ref = buffer.data();
    EXPECT_EQ(get("UpdateZVData")(nullptr, &ref), 0);
    size_t length = std::string(buffer.data()).size();
    EXPECT_LE(length, PARAMSET_RESULT_CAPACITY - 1u);
    // The lower bound makes sure the message was really cut near the capacity and not replaced by
    // a short text or dropped.
    EXPECT_GT(length, 9000u);
    EXPECT_EQ(buffer[PARAMSET_RESULT_CAPACITY], '#'); // nothing written past the capacity
    EXPECT_NO_THROW(paramset::platform::fromCp936(std::string(buffer.data(), length)));
}

std::string mainCommunication() {
    using namespace testsupport;
    return commFileXml(
        communicationXml("AUTHCOMMUNICATION", "", serverXml("10.0.0.1", 8001, ""), false) +
        communicationXml("MAINBIZ", "", serverXml("10.0.0.2", 8002, ""), false));
}

// A host that unloads the module and only then closes its installation: the
// records still hold the module's entries, which are freed through the
// module's code.
TEST(ExportUnload, TheHostMayCloseItsInstallationAfterUnloadingTheModule) {
    testsupport::TempInstallation inst;
    inst.writeFile("MainCommunication.ncc", mainCommunication());
    {
        DynamicLibrary module;
        ASSERT_TRUE(module.open(kModule)) << module.error();
        std::array<char, PARAMSET_RESULT_CAPACITY> buffer{};
        char *ref = buffer.data();
        auto init = reinterpret_cast<InitExport>(module.entry("InitSubModelParameter"));
        ASSERT_NE(init, nullptr);
        ASSERT_EQ(init(nullptr, &ref), 1);
        ASSERT_EQ(VOCount(GetMainFrameInfo()->CommInfo), 2);
    }
    inst.reopen(); // frees the records, and with them the entries
    EXPECT_EQ(VOCount(GetMainFrameInfo()->CommInfo), 0);
}

// The host is to call one export at a time; one that does not must get
// waiting calls, not a double free in the records both change.
TEST_F(ExportCalls, CallsFromSeveralThreadsAtOnceWaitForEachOther) {
    inst.writeFile("MainCommunication.ncc", mainCommunication());
    inst.writeFile("AppComs/DB/MainDBUpScript.ini",
                   "[SQLITE]\na=CREATE TABLE IF NOT EXISTS t(v)\nb=INSERT INTO t VALUES(1)\n");
    const char *names[] = {"InitSubModelParameter", "ReInitAppNetConfig", "UpdateZVData"};
    std::vector<std::thread> threads;
    std::array<int, 6> failures{};
    for (size_t t = 0; t < failures.size(); ++t)
        threads.emplace_back([&, t, call = get(names[t % 3])] {
            std::array<char, PARAMSET_RESULT_CAPACITY> buffer{};
            char *ref = buffer.data();
            for (int i = 0; i < 40; ++i)
                failures[t] += call(nullptr, &ref) != 1;
        });
    for (std::thread &t : threads)
        t.join();
    EXPECT_EQ(failures, (std::array<int, 6>{}));
    EXPECT_EQ(VOCount(GetMainFrameInfo()->CommInfo), 2);
}

#ifdef PARAMSET_HAS_WINDOWS
// What the host's debug log holds, joined.
std::string debugLog() {
    std::string all;
    for (const std::string &line : testsupport::hostRecord(TesselDebugLogCount, TesselDebugLogLine))
        all += line + "\n";
    return all;
}

// This program has no Qt application: a window export returns at once and
// says why, in the host's log and on stderr, whatever its arguments.
TEST_F(ExportCalls, AWindowExportWithoutAQtApplicationReturnsAndSaysWhy) {
    using Hosted = void(PARAMSET_CALL *)(uintptr_t, void *, char **);
    using Docked = void(PARAMSET_CALL *)(uintptr_t, void *, uintptr_t, uintptr_t, uintptr_t,
                                         uintptr_t, uintptr_t, uintptr_t, uintptr_t);
    std::string text =
        "ConfigFuncCode=20010-01-01;caption=" + paramset::platform::toCp936("税") + "\xCE";
    char *ref = text.data();
    struct Call {
        const char *name;
        bool docked;
    };
    for (const Call &c : {Call{"ShowFrmParamConfigCenter", false}, Call{"ShowFrmNetConfig", false},
                          Call{"ShowFrmSysRunParam", false}, Call{"ShowFrmCertConfig", false},
                          Call{"ShowFrmDBConfig", false}, Call{"ShowFrmNetConfigNew", false},
                          Call{"ShowFrmNetConfigEx", true}, Call{"ShowFrmNetConfigNewEx", true},
                          Call{"ShowFrmSysRunParamCenter", true}}) {
        SCOPED_TRACE(c.name);
        void *entry = module.entry(c.name);
        ASSERT_NE(entry, nullptr);
        TesselClearDebugLog();
        ::testing::internal::CaptureStderr();
        if (c.docked)
            reinterpret_cast<Docked>(entry)(1, nullptr, 1, 2, 3, 4, 5, 6, 7);
        else
            reinterpret_cast<Hosted>(entry)(1, nullptr, &ref);
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find(std::string(c.name) + ": 宿主进程还没有 QApplication"),
                  std::string::npos)
            << err;
        EXPECT_NE(debugLog().find(std::string(c.name) + ": 宿主进程还没有 QApplication"),
                  std::string::npos)
            << debugLog();
    }
}
#endif

} // namespace
