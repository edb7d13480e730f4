// frm_paramcenter.h: the parameter configuration centre, Tfrm_ParamCenter: a
// modal dialog whose settings pages are hosted. Channels run across the top
// (the overflow list takes those the strip cannot hold), the chosen channel's
// menus stand at the left, sub-menus as a row above the page area, and the
// host runs the chosen function's page in the page area. With
// "ConfigFuncCode" in its parameters it shows that one function alone.
// What it decides without a widget lives in paramcentermodel.h.
#pragma once

#include "frames/frm_customdlgnew.h"
#include "paramcenter/channelmodel.h"
#include "paramcenter/paramcentermodel.h"

#include <memory>
#include <string>
#include <vector>

class QScrollArea;

namespace paramset::controlkit {
class TFormShadow;
class TKavoPanel;
class TPNGImageButtonEx;
} // namespace paramset::controlkit

namespace paramset::menubar {
class TMenuBar;
class TVmMenuItem;
} // namespace paramset::menubar

namespace paramset::listmenu {
class TVelmoraPopupMenu;
}

namespace paramset::paramcenter {

class PictureFiles;

class Tfrm_ParamCenter : public frames::Tfrm_CustomDlgNew {
    Q_OBJECT
public:
    Tfrm_ParamCenter(QWidget *owner, const std::string &params);
    ~Tfrm_ParamCenter() override;

    void FormCreate() override;
    void ApplySkinScheme() override;
    // Escape, the close button and the window manager's close: the page is
    // asked first, as when another menu is chosen, and may keep the centre.
    void reject() override;

    TParamCenterModel &Model() { return model_; }
    const std::string &ParamStr() const { return model_.ParamStr; }
    TConfigChannel *CurrentChannel() const { return currentChannel_; }

    void InitChannelMenu();
    void pnlChannelResize();
    void btnMoreClick();
    void ShowChannel(const std::string &id);
    void BuildSubMenuBar(TChannelMenu *menu);
    void PlaceTipsArrow(menubar::TVmMenuItem *item);
    // Keeps the arrow under its tab where the row has scrolled; hidden while
    // the tab is out of sight.
    void FollowTipsArrow();
    void ClosePages();
    bool CanLeavePage();
    void InitSingleForm();
    void ApplyWindowParams(const std::string &answer, const std::string &incoming);

    QWidget *pnlChannel = nullptr;
    controlkit::TKavoPanel *imgTopRight = nullptr;
    QWidget *imgLeftTop = nullptr;
    menubar::TMenuBar *TopMenuList = nullptr;
    controlkit::TPNGImageButtonEx *btnMore = nullptr;
    controlkit::TPNGImageButtonEx *btnTips = nullptr;
    QWidget *pnlCenter = nullptr;
    QWidget *pnlMenu = nullptr;
    controlkit::TKavoPanel *imgLeftMenu = nullptr;
    menubar::TMenuBar *menubarLeft = nullptr;
    QWidget *pnlClient = nullptr;
    QWidget *pnlSubMenu = nullptr;
    controlkit::TKavoPanel *imgsubTopbg = nullptr;
    QWidget *kavopnlSubMenuTop = nullptr;
    QWidget *imgSubMenuLittleLeft = nullptr;
    QWidget *imgSubMenuRect = nullptr;
    menubar::TMenuBar *mnbrSubMenu = nullptr;
    QWidget *imgSubMenuTopLeft = nullptr;
    QWidget *kavoSubMenuLittle = nullptr;
    QScrollArea *scrlbxDLLContainer = nullptr;
    QWidget *pnlContainer = nullptr;
    QWidget *pnlBottom = nullptr;
    listmenu::TVelmoraPopupMenu *PopMenuList = nullptr;

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    // `listed`: chosen in the overflow list rather than on the strip.
    void ChannelSelected(TConfigChannel *channel, bool &canSelected, bool listed);
    void MenuSelected(menubar::TVmMenuItem *item, bool &canSelected);
    void SubMenuSelected(menubar::TVmMenuItem *item, bool &canSelected);
    // A click on the chosen menu or sub-menu whose page is not there (it
    // could not run, or it was a dialog that has closed) runs it again.
    void RunChosenAgain(menubar::TVmMenuItem *item, bool subMenu);
    TPageRun RunFunction(const std::string &code);
    void buildLayout();
    bool hasPage() const;
    // Puts the pictures of channel `index` on its strip item and its
    // overflow item, once: they are read when the channel is first shown.
    void ShowChannelPictures(int index);

    TParamCenterModel model_;
    TConfigChannel *currentChannel_ = nullptr;
    bool topRightDoubleClick_ = true;
    int tipsIndex_ = -1; // the tab the arrow points at
    // The overflow list's shadow, as the dialogs have one: only where the
    // desktop composes windows. Made with the list's panel.
    controlkit::TFormShadow *listShadow_ = nullptr;
    bool centred_ = false;
    // The channels' picture files as read so far, and which channels show
    // theirs: a large installation has thousands of channels, and all but
    // the few on the strip stay unseen in the overflow list.
    std::unique_ptr<PictureFiles> channelPictures_;
    std::vector<bool> picturesShown_;
};

} // namespace paramset::paramcenter
