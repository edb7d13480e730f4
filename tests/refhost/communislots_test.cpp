// The host uses the module's communication objects only through the virtual
// operations of the shared interface, by slot. This test plays the host: it
// calls every operation through its slot number on objects that the module
// created, so a reordered interface fails here.
#include "platform/dynlib.h"
#include "support/installation.h"

#include <paramset.h>
#include <tessel.h>
#include <tessel_communi.h>

#include <gtest/gtest.h>

#include <string>

namespace {

const char *kFile = R"(<?xml version="1.0" encoding="UTF-8"?>
<CONFIG><COMMUNICATIONS><COMM>
  <NAME>AUTHCOMMUNICATION</NAME><DESCRIBE>升级服务器</DESCRIBE>
  <SERVERS><S><SERVERIP>10.1.1.1</SERVERIP><PORT>7001</PORT><SERVERACTION>/up</SERVERACTION></S></SERVERS>
  <SERVERTYPE>4</SERVERTYPE><TIMEOUT>6</TIMEOUT><COMMUNTYPE>8</COMMUNTYPE>
  <COMPRESSTYPE>10</COMPRESSTYPE><COMPRESSCOMPONENT>c12</COMPRESSCOMPONENT>
  <CRYPTTYPE>14</CRYPTTYPE><CRYPTCOMPONENT>c16</CRYPTCOMPONENT>
  <SSLENABLE>18</SSLENABLE><SSLMETHOD>m20</SSLMETHOD><SSLVERIFYPEER>22</SSLVERIFYPEER>
  <SSLFAILIFNOPEERCERT>24</SSLFAILIFNOPEERCERT><SSLVERIFYCLIENTONCE>26</SSLVERIFYCLIENTONCE>
  <SSLCERTDEPTH>28</SSLCERTDEPTH>
  <EXT><ITEM name="readonly" value="1"/></EXT>
</COMM></COMMUNICATIONS></CONFIG>
)";

void *slot(TCommuniConfig *object, int index) {
    void **table = *reinterpret_cast<void ***>(object);
    return table[index];
}

// On this platform's C++ ABI a virtual call is a plain call with the object
// first (and a returned class through a hidden pointer, as for a function).
template <typename R, typename... A> R call(TCommuniConfig *object, int index, A... args) {
    return reinterpret_cast<R (*)(TCommuniConfig *, A...)>(slot(object, index))(object, args...);
}

TEST(CommunicationSlots, TheHostReachesEveryOperationByItsSlot) {
    testsupport::TempInstallation inst;
    inst.writeFile("MainCommunication.ncc", kFile);
    // Loaded for the rest of the process, as a host loads it: what the module
    // holds for its lifetime (the libraries it loads on first use) stays valid.
    std::string error;
    paramset::platform::DynamicLibrary *module = paramset::platform::DynamicLibrary::openForProcess(
        std::string(PARAMSET_BIN_DIR) + "/libparamset.so", error);
    ASSERT_NE(module, nullptr) << error;
    auto init =
        reinterpret_cast<uint8_t (*)(void *, char **)>(module->entry("InitSubModelParameter"));
    ASSERT_NE(init, nullptr);
    char buffer[PARAMSET_RESULT_CAPACITY];
    char *ref = buffer;
    ASSERT_EQ(init(nullptr, &ref), 1);

    auto *object = static_cast<TCommuniConfig *>(
        VOGetObject(GetMainFrameInfo()->CommInfo, "AUTHCOMMUNICATION", nullptr));
    ASSERT_NE(object, nullptr);

    using S = std::string;
    EXPECT_EQ(call<S>(object, 0), "AUTHCOMMUNICATION");
    EXPECT_EQ(call<S>(object, 2), "升级服务器");
    // Integer operations: getter 2k answers the file's value 2k, setter 2k+1 changes it.
    for (int getter : {4, 6, 8, 10, 14, 18, 22, 24, 26, 28}) {
        EXPECT_EQ(call<int32_t>(object, getter), getter) << "slot " << getter;
        call<void, int32_t>(object, getter + 1, getter + 100);
        EXPECT_EQ(call<int32_t>(object, getter), getter + 100) << "slot " << getter + 1;
    }
    // Text operations.
    for (int getter : {12, 16, 20}) {
        const S expected = S(getter == 20 ? "m" : "c").append(std::to_string(getter));
        EXPECT_EQ(call<S>(object, getter), expected) << "slot " << getter;
        const S changed = S("new").append(std::to_string(getter));
        call<void, const S &>(object, getter + 1, changed);
        EXPECT_EQ(call<S>(object, getter), changed) << "slot " << getter + 1;
    }
    const S name = "RENAMED", describe = "说明";
    call<void, const S &>(object, 1, name);
    call<void, const S &>(object, 3, describe);
    EXPECT_EQ(object->GetName(), name);
    EXPECT_EQ(object->GetDescribe(), describe);

    EXPECT_EQ(call<int32_t>(object, 30), 1);
    TCommuniServer *server = call<TCommuniServer *, int32_t>(object, 31, 0);
    ASSERT_NE(server, nullptr);
    EXPECT_EQ(server->address, "10.1.1.1");
    EXPECT_EQ(server->port, 7001);
    EXPECT_EQ(server->action, "/up");
    EXPECT_EQ((call<TCommuniServer *, int32_t>(object, 31, 1)), nullptr);
    EXPECT_EQ((call<int32_t, TCommuniServer *>(object, 32, new TCommuniServer{"h", 1, ""})), 2);

    const S readonly = "readonly", key = "k", value = "v=1;2";
    EXPECT_EQ((call<S, const S &>(object, 33, readonly)), "1");
    call<void, const S &, const S &>(object, 34, key, value);
    EXPECT_EQ((call<S, const S &>(object, 33, key)), value);
}

} // namespace
