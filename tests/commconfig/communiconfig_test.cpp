/*
 * Checks one communication record on its own, without a file: its starting values, the server list
 * it owns and its extension values. Servers are handed over as raw pointers and freed with the
 * record, so the tests never delete them.
 */
#include "commconfig/communiconfig.h"

#include <gtest/gtest.h>

#include <memory>

using paramset::commconfig::TCommuniConfigImpl;

TEST(CommuniConfig, StartsWithZerosAndEmptyTexts) {
    TCommuniConfigImpl c;
    // Reading through the base type checks the getters as a user of the interface gets them.
    const TCommuniConfig &i = c;
    EXPECT_EQ(i.GetName(), "");
    EXPECT_EQ(i.GetDescribe(), "");
    EXPECT_EQ(i.GetCompressComponent(), "");
    EXPECT_EQ(i.GetCryptComponent(), "");
    EXPECT_EQ(i.GetSSLMethod(), "");
    for (int32_t v :
         {i.GetServerType(), i.GetTimeout(), i.GetCommunType(), i.GetCompressType(),
          i.GetCryptType(), i.GetSSLEnable(), i.GetSSLVerifyPeer(), i.GetSSLFailIfNoPeerCert(),
          i.GetSSLVerifyClientOnce(), i.GetSSLCertDepth(), i.GetServerCount()})
        EXPECT_EQ(v, 0);
    EXPECT_EQ(i.GetServer(0), nullptr);
}

TEST(CommuniConfig, KeepsItsServersInOrderAndAnswersNothingOutsideThem) {
    auto c = std::make_unique<TCommuniConfigImpl>();
    EXPECT_EQ(c->AddServer(new TCommuniServer{"a.test", 80, "/x"}), 1);
    EXPECT_EQ(c->AddServer(new TCommuniServer{"b.test", 81, ""}), 2);
    // A null server is not added, and the count comes back unchanged.
    EXPECT_EQ(c->AddServer(nullptr), 2);
    ASSERT_NE(c->GetServer(1), nullptr);
    EXPECT_EQ(c->GetServer(0)->address, "a.test");
    EXPECT_EQ(c->GetServer(1)->port, 81);
    for (int32_t outside : {-1, 2, 1000})
        EXPECT_EQ(c->GetServer(outside), nullptr) << outside;
    // The records go with the object (the sanitizer build sees a leak or a
    // double free here).
    c.reset();
}

TEST(CommuniConfig, ExtensionValuesAreOneParameterString) {
    TCommuniConfigImpl c;
    c.SetExtValue("readonly", "1");
    c.SetExtValue("path", "a;b=c");
    EXPECT_EQ(c.GetExtValue("READONLY"), "1");
    // The value holds ";" and "=", the marks that divide a parameter string, and must come back
    // whole.
    EXPECT_EQ(c.GetExtValue("path"), "a;b=c");
    // Names ignore case, so this replaces the value set as "readonly".
    c.SetExtValue("ReadOnly", "0");
    EXPECT_EQ(c.GetExtValue("readonly"), "0");
    // An empty value reads the same as a name that was never set, and its neighbour stays.
    c.SetExtValue("readonly", "");
    EXPECT_EQ(c.GetExtValue("readonly"), "");
    EXPECT_EQ(c.GetExtValue("path"), "a;b=c");
    EXPECT_EQ(c.GetExtValue("missing"), "");
}
