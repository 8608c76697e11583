#pragma once
#include <string>
#include <vector>

#include "core/UIBase.h"
#include "data/MyEnemyData.h"
#include "platform/math/Math.h"
#include "platform/routine/Routine.h"
#include "platform/scene/Ref.h"
#include "platform/tween/Tween.h"
#include "weapons/IBattleHud.h"

namespace platform {
class Button;
class CanvasGroup;
class GameObject;
class Image;
class ParticleEmitter;
struct Template;
class Text;
class Transform;
}  // namespace platform

namespace game {

class GameManager;

// The battle's heads-up display and referee: the score bar with its three goal marks and flying
// stars, the bullets left, the score pop-ups with their voice lines, the kill banner, edge arrows
// to animals off the screen, the danger warning, Ready and Go, the back button and the can
// buttons. Three stars win; an empty magazine with fewer loses. Built from assets/ui/BattlePanel.json.
class BattlePanel : public UIBase, public IBattleHud {
public:
    static inline BattlePanel* instance = nullptr;

    platform::Ref<platform::Image> image_Score;
    platform::Ref<platform::Text> text_Score;  // the score as a number, on the bar
    std::vector<platform::Ref<platform::Transform>> list_Goal;
    std::vector<platform::Ref<platform::ParticleEmitter>> list_StarParticle;
    platform::Ref<platform::Transform> _starParent;
    const platform::Template* _starLight = nullptr;
    std::vector<platform::Ref<platform::Transform>> list_ExpImage;
    std::vector<platform::Vector3> _list_exp_temp;
    std::vector<platform::Ref<platform::Transform>> _starInitPos;
    bool flag_star_1 = false, flag_star_2 = false, flag_star_3 = false;
    bool last_flag_star_1 = false, last_flag_star_2 = false, last_flag_star_3 = false;
    bool donefillamount = false;
    bool startCheckBullet = false, hasbullet = true;
    platform::Ref<platform::Text> pointTxt;
    platform::Ref<platform::Image> image_AddScore;
    platform::Ref<platform::Transform> bulletContent;
    const platform::Template* item_Bullet = nullptr;
    std::vector<platform::Ref<platform::GameObject>> list_Bullet;
    platform::Ref<platform::Image> image_AddBullet;
    platform::Ref<platform::Text> text_AddBullet, Text_BulletNum;
    platform::Ref<platform::Text> target_describe_txt_, Texr_Bullet_;
    platform::Ref<platform::Image> target_describe_icon_, waring_;
    platform::Ref<platform::Button> btn_Back;
    platform::Ref<platform::GameObject> gameObject_ReadyTween, gameObject_FinishTween;
    platform::Ref<platform::Transform> ready, go;
    platform::Ref<platform::Button> can_fish_obj, can_mutton_obj, can_vegetables_obj;
    std::string can_fish = "can_fish", can_mutton = "can_mutton", can_vegetables = "can_vegetables";
    platform::Ref<platform::Transform> arrowpool, arrow, leftarrowf, rightarrowf;
    std::vector<platform::Ref<platform::Transform>> usingarrows;
    std::vector<platform::Transform*> invisibleenemys;
    std::vector<int> invisibleenemysh;
    platform::RoutineHandle CheckEnemyPosCR, waitPointTxtCR;
    bool hasreceivecanfree = false;  // the level-3 can gift was offered this run

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void OnEnter() override;
    void OnPause() override {}
    void OnResume() override {}
    void OnExit() override;

    void AddScoreTween(int score);
    void Text_BulletNumByString(int nowBulletNum, int sumBulletNum);
    void Display(GameManager* sender, const std::string& property);
    void UpdataCanData();
    void AddBullet(int count) override;
    void SetBtnBack(bool bol);
    void StopOtherPop();
    // After the defeat camera motion: the caught card is held this long before the defeat panel.
    static constexpr float kCaughtHoldSeconds = 1.5f;
    void HitAttackExit();
    void btn_BackClick();  // opens the pause card
    void LeaveLevel();     // back to the level list, the level unwon
    void OnApplicationFocus(bool focused) override;
    void OnApplicationPause(bool paused) override;
    void ShowTrophy(int index);
    platform::Transform* GetOneArrow();
    void CollectOneArrow(platform::Transform* ar);
    void CollectAllArrow();
    void SetBulletNumber(int count);

    // The pass score of the live level and the score ratio S / P; a level that needs no score
    // (it spawned no ground animal) has ratio 0: nothing fills the bar and no star is earned.
    static int PassScore();
    static float ScoreRatio();
    // The goal label of goal i for pass score P: (0.4 + 0.2 i) P rounded, halves to even.
    static int GoalScore(int i, int passScore);
    // The voice line of a score pop-up.
    static int VoiceLine(int score);  // an AudioType value

    // IBattleHud
    platform::Text* target_describe_txt() override { return target_describe_txt_.get(); }
    platform::Image* target_describe_icon() override { return target_describe_icon_.get(); }
    platform::Text* Texr_Bullet() override { return Texr_Bullet_.get(); }
    platform::Image* waring() override { return waring_.get(); }

    // The left-handed layout: the back button, the magazine and the cans change sides.
    void ApplyHandedness(bool leftHanded);
    bool mirrored = false;

private:
    platform::Routine GameExitIE();
    platform::Routine waitOtherPanel(int type, float time);
    platform::Routine waitsuccess();
    platform::Routine CaughtIE();
    platform::Routine waitPointTxtIE(int score);
    platform::Routine CheckEnemyPosIE();
    platform::Routine ReadyGoIE();
    platform::Routine CoolDownIE(platform::Ref<platform::Button> button);
    void StartStar(int k);
    void CanClick(platform::Button* button, MyEnemyData::Food kind);
    platform::Button* CanButton(MyEnemyData::Food kind) const;

    int displayId_ = 0;
    int canObserver_ = 0;
    bool listening_ = false;
    platform::TweenPtr fillTween_;
};

}  // namespace game
