// The certificate page without a window: the prepared state, the type and
// source rules, and the one setting it saves.
#include "settings/certconfigmodel.h"

#include "support/installation.h"

#include "host/hostlib.h"

#include <gtest/gtest.h>

namespace {

using paramset::settings::CertConfigModel;
namespace host = paramset::host;

// Gives each caller its own freshly prepared model, so changes made in one case cannot reach the
// next and two results can be compared as whole values.
CertConfigModel prepared() {
    CertConfigModel m;
    m.prepare();
    return m;
}

TEST(CertSettings, APreparedPageShowsOnlyTheBureauType) {
    const CertConfigModel m = prepared();
    EXPECT_EQ(m.type, CertConfigModel::BureauAlgorithm);
    // The type doubles as an index into kTypes, so the order of the names must match the enum. The
    // strings are compared by content, not by pointer.
    EXPECT_STREQ(CertConfigModel::kTypes[size_t(m.type)], "总局加密算法");
    EXPECT_EQ(m.source, CertConfigModel::NoSource);
    EXPECT_FALSE(m.detailVisible);
    EXPECT_FALSE(m.sourceVisible);
    EXPECT_FALSE(m.passwordsEnabled);
    EXPECT_FALSE(m.fileChoosersEnabled);
    // Preparing twice must give equal models; the page could otherwise look changed before anyone
    // touched it.
    EXPECT_EQ(m, prepared());
}

TEST(CertSettings, TheTypeRuleShapesTheDetailAreaAndTheTypeFallsBackToTheBureaus) {
    struct Case {
        int type;
        bool detail, secondTab, source;
        const char *caption;
    };
    const Case cases[] = {{CertConfigModel::NoType, false, true, true, "证书设置"},
                          {CertConfigModel::CASingle, true, false, true, "证书设置"},
                          {CertConfigModel::CADouble, true, true, true, "签名证书设置"},
                          {CertConfigModel::BureauAlgorithm, false, true, false, "证书设置"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        CertConfigModel m = prepared();
        // The source is chosen before the files are filled in, because changing the source can
        // clear them and the later check would then prove nothing.
        m.sourceChanged(CertConfigModel::Medium);
        m.sign = {"a.xml", "a.txt", "pw"};
        m.encrypt.keyFile = "b.txt";
        m.typeChanged(c.type);
        EXPECT_EQ(m.detailVisible, c.detail);
        EXPECT_EQ(m.secondTabVisible, c.secondTab);
        EXPECT_EQ(m.sourceVisible, c.source);
        EXPECT_EQ(m.firstTabCaption, c.caption);
        // Whatever type was passed in, the stored type returns to the bureau's, while the
        // visibility and caption still follow the type that was asked for.
        EXPECT_EQ(m.type, CertConfigModel::BureauAlgorithm);
        EXPECT_EQ(m.sign, paramset::settings::CertFiles{});
        EXPECT_EQ(m.encrypt, paramset::settings::CertFiles{});
    }
}

TEST(CertSettings, TheSourceRuleEnablesWhatTheSourceNeeds) {
    CertConfigModel m = prepared();
    m.sourceChanged(CertConfigModel::Medium);
    EXPECT_TRUE(m.fileChoosersEnabled);
    EXPECT_TRUE(m.passwordsEnabled);
    EXPECT_FALSE(m.fileFieldsEnabled) << "the file fields stay as the first source left them";
    m.sign = {"a.xml", "a.txt", "pw"};
    m.sourceChanged(CertConfigModel::UsbKey);
    EXPECT_TRUE(m.passwordsEnabled);
    EXPECT_FALSE(m.fileChoosersEnabled);
    EXPECT_EQ(m.sign, paramset::settings::CertFiles{}) << "files and password cleared";
    // Typed again after the USB key cleared it, so the empty password below can be put down to the
    // change to no source.
    m.sign.password = "pw";
    m.sourceChanged(CertConfigModel::NoSource);
    EXPECT_FALSE(m.passwordsEnabled);
    EXPECT_TRUE(m.sign.password.empty());
}

TEST(CertSettings, SaveRecordsTheBureauTypeOrSaysTheWriteFailed) {
    testsupport::TempInstallation inst;
    // Starting from a different stored value shows that saving overwrites it: "1" becomes "4".
    ASSERT_TRUE(host::SetUserConfigParam("SysCofig", "PKIType", "1"));
    ASSERT_TRUE(prepared().save().ok());
    EXPECT_EQ(host::GetUserConfigParam("SysCofig", "PKIType", ""), "4");

    // From here writes of user settings fail, and the result must name the section and key that
    // could not be written.
    inst.refuseUserSettingWrites();
    const auto saved = prepared().save();
    EXPECT_EQ(saved.failed, "[SysCofig]PKIType");
    EXPECT_EQ(saved.message, "用户设置[SysCofig]PKIType写入失败！");
}

} // namespace
