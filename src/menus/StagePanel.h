#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "battle/IMenuResults.h"
#include "battle/IMenuScreens.h"
#include "core/UIBase.h"
#include "data/PList.h"
#include "platform/scene/Ref.h"

namespace platform {
class AsyncOperation;
class Button;
class GameObject;
class Image;
class LoopListView;
class LoopListViewItem;
class RectTransform;
class Text;
class Transform;
}  // namespace platform

namespace game {

struct MySceneData;
class LevelItem;

// The level-selection page (home page 2): the endless level list, the current weapon's model with
// its left and right buttons, and the play button. It owns the level scenes: the current level's
// scene is loaded at start and whenever the list settles on another level, behind the black fade
// in the menu and without it after a won level. Built from assets/ui/StagePanel.json.
class StagePanel : public UIBase, public IStageSceneLoad, public IStageList {
public:
    static constexpr int kListItems = 2147483640;
    static constexpr float kListOffset = 188;
    static constexpr float kCellHeight = 210;  // the height of assets/ui/level.json

    platform::Ref<platform::LoopListView> listView2;
    platform::Ref<platform::Transform> content;
    platform::Ref<platform::Transform> modelContent;
    std::vector<platform::Ref<platform::GameObject>> list_WeaponModel;
    platform::Ref<platform::Button> btn_Left, btn_Right, btn_Play;
    platform::Ref<platform::Text> text_WeaponCount, text_WeaponName;
    platform::Ref<platform::GameObject> Down, Up;
    platform::Ref<platform::Image> image_BlackBg;
    platform::Ref<platform::RectTransform> rect;
    float num = 86;
    bool flag = true;
    bool unLockLevel = false;
    bool isMoving = false;
    int picth = 0;
    const MySceneData* scendDataHid = nullptr;
    bool AudioText = false;
    float AudioValue = 0;
    bool isLoading = false;  // a scene load of this page is running

    // Level n is played in scene ((n - 1) mod 6) + 1.
    static std::string SceneNameOf(int level);
    // The level after the last completed one, kept inside the levels that exist.
    static int NextLevel();

    void Awake() override;
    void Start() override;
    void Update() override;
    void LateUpdate() override;
    void OnDestroy() override;

    void Init();
    void MyLoadScene(int LevelIndex, std::function<void()> onHasFadeIn,
                     std::function<void()> onStartFadeOut) override;
    void MyLoadScene(platform::LoopListView& list, platform::LoopListViewItem& item);
    void LoadSceneNoFade(int LevelIndex);
    void MoveListToLevel(int level) override;
    void btn_PlayClick();
    // What the play button does, with weapon `weaponIndex` (the runners' --weapon). Throws
    // GameError naming the weapon when it cannot be set up; the menu is back as it was then.
    void Play(int weaponIndex) override;
    void btn_LeftClick();
    void btn_RightClick();
    void SelectWeapon(int index);
    void ShowWeaponModelByIndex(int index);
    void AddWeapon(PList<int>& sender, const PListEventArgs<int>& item);
    void RefreshLevelList(int levelid);
    platform::LoopListViewItem* OnGetItemByIndex(platform::LoopListView& list, int index);
    void BeginDrag() { isMoving = true; }
    void EndDrag() {}
    void SetUnLockLevel(bool b) { unLockLevel = b; }
    // The shown cell of level `level` (named with its number under the list's content), or nullptr.
    LevelItem* CellOf(int level);

private:
    platform::Routine MyLoadSceneIE(int level, std::function<void()> onHasFadeIn,
                                    std::function<void()> onStartFadeOut);
    platform::Routine LoadNoFadeIE(int level);
    void FadeCountLabel(float outDelay);
    void RefreshWeaponCount();
    void SetLoading(bool on);  // the spinner on the black overlay

    int weaponObserver_ = 0;
};

}  // namespace game
