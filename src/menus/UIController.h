#pragma once
#include <string>
#include <vector>

#include "base/MonoSingleton.h"
#include "battle/IMenuResults.h"
#include "battle/IMenuScreens.h"
#include "core/UIPanelType.h"
#include "platform/scene/Ref.h"

namespace platform {
class Button;
class CanvasGroup;
class GameObject;
class Image;
class ParticleEmitter;
class RawImage;
struct Template;
class Text;
class Transform;
}  // namespace platform

namespace game {

class SaveData;
class UIBase;

// The main menu: the header (money, name, rank, flag), the tab bar over the six home pages, the
// one path that pays money (with its flying coins), tips, the bottom bar's slide during a battle,
// the defeat overlay, the black overlay of the scene loads and the trophy and rate routines that
// wait for the menu. Built from assets/ui/UIController.json; the home pages are the panel
// templates of their types, made once into "HomePages".
class UIController : public MonoSingleton<UIController>, public IMainMenuControl, public IMenuResults {
public:
    static constexpr int kHomePages = 6;
    static constexpr int kFlagCount = 38;  // sprites flags/00 ... flags/37

    // The flag sprite of country `index`; the first flag for an index outside the list (a damaged
    // record), so the header always shows one.
    static std::string FlagSprite(int index);

    std::vector<platform::Ref<platform::GameObject>> list_HomePanel;  // the pages, by index
    platform::Ref<platform::Button> btn_Shop, btn_Trophy, btn_Weapon, btn_Luckly, btn_Setting, btn_Music,
        btn_Rank, btn_PlayerInfo, btn_OnlineRevenue, btn_Airdrop;
    platform::Ref<platform::Text> text_Money, text_Rank, text_PlayerName;
    platform::Ref<platform::Image> image_Country, image_Money;
    std::vector<std::string> list_County;  // flag sprites by SaveData.Country
    platform::Ref<platform::Transform> tr_Select, tr_DownPanel, tr_AddMoneyPanel;
    const platform::Template* item_AddMoneyTween = nullptr;
    platform::Ref<platform::CanvasGroup> M_GameFailedCanvasGroup;
    platform::Ref<platform::Image> M_GameFailedImage, M_FailImage;
    platform::Ref<platform::Image> rawImage_Trophy;
    platform::Ref<platform::ParticleEmitter> Guang;
    platform::Ref<platform::Image> blackBg;
    platform::Ref<platform::GameObject> loadingSpinner;  // on the black overlay while a scene loads
    bool flag = true;
    platform::Ref<platform::Button> LastClick;
    platform::Ref<platform::GameObject> LastOpen;
    std::string lastTips;  // the text of the last tip asked for

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    UIBase* GetPanel(UIPanelType type) const;
    void AddMoney(int money, int count) override;
    void Enter() override {}
    void ShowTips(std::string str);
    void HideDownPanel(float time) override;
    void ShowDownPanel(float time) override;
    void GameFailedExit() override;
    void HideGameFailed() override;
    void SetHomePanelActive(int index, bool on) override;
    void ShowTrophy(int index);
    void ShowRate() override;
    void MenuBtnOpen(platform::GameObject* panel);
    void anim_MenuBtnClick(platform::Button* button);
    // Home page `index` shown as its tab shows it: the highlight moves there, the page before it
    // closes and the side buttons show only on the level page. The header's shop button, the
    // side's gun button and the pages' close buttons come here too.
    void OpenHomePage(int index);
    // A pop-up is on screen (a stacked panel whose full-screen background catches touches): the
    // header, the side buttons and the tab bar behind it take no touches meanwhile.
    bool PopUpShown() const;

    void btn_ShopClick();
    void btn_TrophyClick();
    void btn_WeaponClick();
    void btn_LucklyClick();
    void btn_SettingClick();
    void btn_RankClick() override;  // opens the ranking panel
    void btn_PlayerInfoClick();
    void btn_OnlineRevenueClick();
    void btn_AirdropClick();
    void btn_MusicClick();

    void Display(SaveData* sender, const std::string& property);

    // IMenuResults
    platform::Transform* MoneyIcon() override;
    void PulseMoneyText() override;
    void SetTrophyPictureAlpha(float a) override;
    void TrophyWon(int trophy) override;

    platform::CanvasGroup* toast() const { return toast_.get(); }
    // The page of home page `index`, or nullptr when its panel is not in this build.
    platform::GameObject* HomePage(int index) const;

private:
    void BuildHomePages();
    void WireTab(const std::string& path, int page);
    void PushOrLog(UIPanelType type);
    platform::Routine ShowTrophyIE(int index);
    platform::Routine ShowRateIE();
    platform::Routine TellUnreadableSaveIE();

    std::vector<platform::Ref<UIBase>> pagePanels_;
    platform::Ref<platform::CanvasGroup> topGroup_;
    platform::Ref<platform::CanvasGroup> tabsGroup_;
    std::vector<platform::Ref<platform::Button>> tabs_;  // the tab of each home page (none for 4)
    platform::Ref<platform::CanvasGroup> toast_;         // tips while there is no tips panel
    platform::Ref<platform::Text> toastText_;
    platform::Ref<platform::GameObject> side_;
    platform::Ref<platform::RawImage> trophyModel_;  // the won trophy's 3D picture over the cup
    int saveObserver_ = 0;
    bool tipsListening_ = false;
};

}  // namespace game
