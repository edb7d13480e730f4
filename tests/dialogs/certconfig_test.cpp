/*
 * Opens a certificate settings page and checks what its handlers do to the controls, the stored
 * setting and the notices sent to the main frame. A test chooses a combo entry by index and then
 * calls the matching change handler itself, so the handler's effect is read directly from the
 * hidden, enabled and caption state. The save tests look at the stored value and the notices when
 * the write succeeds, and at the shown message when it is refused.
 */
#include "windowtest.h"

#include "controlkit/flatedit.h"
#include "frames/mainthread.h"
#include "host/hostlib.h"
#include "pages/frm_certconfiginner.h"

#include <tessel_control.h>

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

namespace {

using namespace paramset::frames;
using namespace paramset::pages;

class CertConfig : public windowtest::WindowTest {
protected:
    // Prepare comes before show, so a test starts from the prepared state. The caller owns the
    // page, which goes when the test's pointer does.
    std::unique_ptr<Tfrm_CertConfigInner> open() {
        std::unique_ptr<Tfrm_CertConfigInner> page(createFrame<Tfrm_CertConfigInner>());
        page->Prepare();
        page->show();
        return page;
    }
};

TEST_F(CertConfig, APreparedPageShowsOnlyTheFixedTypeAndSave) {
    auto page = open();
    EXPECT_EQ(page->cbxCertType->currentText().toStdString(), "总局加密算法");
    EXPECT_FALSE(page->cbxCertType->isEnabled());
    EXPECT_TRUE(page->cbxCertFrom->isHidden());
    EXPECT_TRUE(page->lblCertFrom->isHidden());
    EXPECT_TRUE(page->pcCertInfo->isHidden());
    EXPECT_FALSE(page->tbtnSave->isHidden());
    EXPECT_TRUE(page->tbtnClose->isHidden());
}

TEST_F(CertConfig, SavingRecordsTheBureauTypeWhateverWasStored) {
    // A value other than "4" is stored first, so the later read shows that saving replaced it.
    paramset::host::SetUserConfigParam("SysCofig", "PKIType", "1");
    auto page = open();
    TesselClearMainFrameNotices();
    page->tbtnSaveClick();
    EXPECT_EQ(paramset::host::GetUserConfigParam("SysCofig", "PKIType", ""), "4");
    EXPECT_EQ(windowtest::mainFrameNotices(), std::vector<std::string>{"CD_PAGESIZE reset"});
}

TEST_F(CertConfig, AFailedSaveIsShownAndThePageStaysAsItWas) {
    auto page = open();
    // Writes are refused once the page is open, so it is the save that meets the refusal.
    inst.refuseUserSettingWrites();
    TesselClearMainFrameNotices();
    page->tbtnSaveClick();
    ASSERT_EQ(TesselShownMessageCount(), 1);
    char text[256];
    TesselShownMessage(0, text, sizeof text);
    EXPECT_STREQ(text, "用户设置[SysCofig]PKIType写入失败！");
    EXPECT_TRUE(windowtest::mainFrameNotices().empty()) << "the page is not reset";
    EXPECT_TRUE(page->isVisible());
}

TEST_F(CertConfig, TheTypeRuleShapesTheDetailAreaAndFallsBackToTheBureauType) {
    auto page = open();
    page->cbxCertType->setCurrentIndex(2);
    page->cbxCertTypeChange();
    EXPECT_FALSE(page->pcCertInfo->isHidden());
    EXPECT_TRUE(page->pcCertInfo->isTabVisible(1));
    EXPECT_EQ(page->pcCertInfo->tabText(0).toStdString(), "签名证书设置");
    EXPECT_FALSE(page->cbxCertFrom->isHidden());
    // Index 2 was chosen, yet the handler leaves the combo at 3 while the detail area stays shown.
    EXPECT_EQ(page->cbxCertType->currentIndex(), 3);
    page->cbxCertType->setCurrentIndex(1);
    page->cbxCertTypeChange();
    EXPECT_FALSE(page->pcCertInfo->isTabVisible(1));
    EXPECT_EQ(page->pcCertInfo->tabText(0).toStdString(), "证书设置");
}

TEST_F(CertConfig, TheSourceRuleEnablesWhatTheSourceNeeds) {
    auto page = open();
    page->cbxCertFrom->setCurrentIndex(1); // USB
    page->cbxCertFromChange();
    EXPECT_TRUE(page->sign.edtPassword->isEnabled());
    EXPECT_FALSE(page->sign.btnCertFile->isEnabled());
    // Without typed text the check for an empty field below would pass on an untouched one.
    page->sign.edtPassword->setText("typed");
    page->cbxCertFrom->setCurrentIndex(2); // a medium
    page->cbxCertFromChange();
    EXPECT_TRUE(page->sign.edtPassword->text().isEmpty()) << "a new source clears the passwords";
    EXPECT_TRUE(page->encrypt.btnKeyFile->isEnabled());
    EXPECT_TRUE(page->encrypt.lblCertFile->isEnabled());
    page->cbxCertFrom->setCurrentIndex(0);
    page->cbxCertFromChange();
    EXPECT_FALSE(page->sign.edtPassword->isEnabled());
    EXPECT_FALSE(page->sign.btnKeyFile->isEnabled());
}

} // namespace
