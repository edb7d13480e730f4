// The environment-update object: its interface slots, what it records, and
// the proxy it persists for the host's updater.
#include "support/envupdate.h"
#include "support/installation.h"

#include <tessel_control.h>
#include <tessel_envupdate.h>

#include "commconfig/passwordcipher.h"
#include "platform/inifile.h"

#include <gtest/gtest.h>

namespace {

using testsupport::TempInstallation;

class EnvUpdateTest : public ::testing::Test {
protected:
    // The recorded calls are kept outside the fixture, and the exact list compared below must not
    // hold those of earlier tests. inst is constructed before this body runs, so anything recorded
    // while it opened is dropped too.
    EnvUpdateTest() { TesselClearEnvUpdateCalls(); }
    TempInstallation inst;
};

TEST_F(EnvUpdateTest, RecordsEveryCallAndGoesWithItsLastReference) {
    // Live objects are counted relative to this start, so objects held elsewhere do not disturb
    // the test.
    const int32_t before = TesselEnvUpdateLiveObjects();
    TZVEnvUpdate *object = GetZVEnvUpdateObject("AuthModule=M1;", "30010-01");
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(TesselEnvUpdateLiveObjects(), before + 1);

    void *other = nullptr;
    // A refused name leaves the pointer null and adds no reference; the counts returned by Release
    // below depend on that.
    EXPECT_NE(object->QueryInterface("IOther", &other), 0);
    EXPECT_EQ(other, nullptr);
    // Success hands out the same object with one more reference. Two are now held, so the first
    // Release returns 1 and the second returns 0 and ends the object.
    ASSERT_EQ(object->QueryInterface("IZVEnvUpdate", &other), 0);
    EXPECT_EQ(other, object);

    object->PageOpened("91350100M000100Y43", "P01");
    object->SetProxy("proxy.local", "alice", "s3cret", 2, 1080, 1, 1);
    object->PageClosed("91350100M000100Y43", "P01");
    EXPECT_EQ(object->Release(), 1); // the reference QueryInterface added
    EXPECT_EQ(TesselEnvUpdateLiveObjects(), before + 1);
    EXPECT_EQ(object->Release(), 0);
    EXPECT_EQ(TesselEnvUpdateLiveObjects(), before);

    // Calls appear in the order made, and QueryInterface and Release leave no entry. The record
    // says only that a password was set; its text is asked for by the entry's index from 0, so
    // SetProxy is 2, while PageOpened at 1 has none.
    const std::vector<std::string> expected{
        "Get func=30010-01 params=AuthModule=M1;",
        "PageOpened taxpayer=91350100M000100Y43 product=P01",
        "SetProxy server=proxy.local user=alice password=set kind=2 port=1080 enabled=1 "
        "author=1",
        "PageClosed taxpayer=91350100M000100Y43 product=P01"};
    EXPECT_EQ(testsupport::envUpdateCalls(), expected);
    EXPECT_EQ(testsupport::envUpdatePassword(2), "s3cret");
    EXPECT_EQ(testsupport::envUpdatePassword(1), "");
}

TEST_F(EnvUpdateTest, SetProxyPersistsTheProxyWithTheKeyedPassword) {
    // The password is stored under this key, so decrypting below needs the same text.
    inst.setSysConfig("SysCofig", "ProxyPasswordKey", "0123456789abcdef");
    TZVEnvUpdate *object = GetZVEnvUpdateObject("", "");
    ASSERT_NE(object, nullptr);
    object->SetProxy("代理.local", "张三", "密码pw", 0, 8080, 1, 1);
    // Of the ports 8080, 80 and 1081 only the last may remain in the file, and the same goes for
    // the other values.
    object->SetProxy("", "", "", 0, 80, 0, 0); // a later call replaces the first
    object->SetProxy("10.1.1.1", "bob", "pw2", 1, 1081, 1, 0);
    object->Release();

    const std::string file = testsupport::updaterProxyFile();
    EXPECT_EQ(file, inst.path("AppComs/Update/UpdaterProxy.ini"));
    const paramset::platform::IniFile ini(file);
    EXPECT_EQ(ini.readString("Proxy", "Server", ""), "10.1.1.1");
    EXPECT_EQ(ini.readInteger("Proxy", "Kind", -1), 1);
    EXPECT_EQ(ini.readInteger("Proxy", "Port", -1), 1081);
    EXPECT_EQ(ini.readInteger("Proxy", "Enabled", -1), 1);
    EXPECT_EQ(ini.readInteger("Proxy", "Author", -1), 0);
    EXPECT_EQ(ini.readString("Proxy", "User", ""), "bob");
    const std::string stored = ini.readString("Proxy", "Password", "");
    // The password must not stand readable in the file, whatever form the stored text takes.
    EXPECT_EQ(stored.find("pw2"), std::string::npos);
    // The module's own cipher reads what the host wrote.
    EXPECT_EQ(paramset::commconfig::DecryptKeyed(stored, "0123456789abcdef"), "pw2");
}

TEST_F(EnvUpdateTest, NoObjectWithoutAnInstallation) {
    TesselCloseInstallation();
    EXPECT_EQ(GetZVEnvUpdateObject("", ""), nullptr);
    // The refused request is not recorded either.
    EXPECT_TRUE(testsupport::envUpdateCalls().empty());
}

} // namespace
