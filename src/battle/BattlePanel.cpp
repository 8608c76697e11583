/*
 * Drives the battle screen: it draws the score bar, magazine, can buttons and edge arrows, and
 * turns score and ammunition into a win or a defeat. AddScoreTween raises the score held by
 * GameManager, Display animates the bar when told of the change, and Update watches the drawn fill
 * to launch the stars. The third star's landing leads to the success panel, an emptied magazine
 * leads through GameExitIE to a failure panel, and being caught goes through CaughtIE. Awake must
 * bind the layout before anything else runs; OnEnter resets the state of one battle, and OnExit
 * stops routines and tweens so that nothing carries over.
 */
#include "battle/BattlePanel.h"

#include <algorithm>
#include <cmath>

#include "animals/CanPanel.h"
#include "battle/BattleHint.h"
#include "battle/IMenuResults.h"
#include "battle/PausePanel.h"
#include "battle/PlayerRole.h"
#include "battle/UiTweens.h"
#include "battle/WaveManager.h"
#include "core/EventCenter.h"
#include "core/GameManager.h"
#include "core/UIEventListener.h"
#include "core/UIManager.h"
#include "data/MyData.h"
#include "data/SaveData.h"
#include "data/SaveData2.h"
#include "platform/input/Input.h"
#include "platform/log/Log.h"
#include "platform/math/Random.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/render/Screen.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Resources.h"
#include "platform/scene/Transform.h"
#include "platform/time/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutBinder.h"
#include "platform/ui/LayoutElement.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "services/AudioManager.h"
#include "weapons/GameObjectPool.h"
#include "weapons/WeaponScript.h"

namespace game {

using namespace platform;

namespace {
// Bar fractions for stars one to three. GoalScore computes the printed marks from the same steps
// (0.4 + 0.2 * i), so a change here must be made there too.
constexpr float kGoals[3] = {0.4f, 0.6f, 0.8f};

void Show(GameObject* go, bool on) {
    if (go && go->activeSelf() != on) go->SetActive(on);
}
// A null parent or a missing child gives null, which Show accepts, so the two can be chained
// without checks.
GameObject* Child(Transform* t, const char* name) {
    Transform* c = t ? t->Find(name) : nullptr;
    return c ? c->gameObject() : nullptr;
}
void Play(AudioType t) { AudioManager::Instance().PlaySound(t, 1.f); }
}  // namespace

// Zero stands for having no wave manager yet; ScoreRatio reads it as no progress.
int BattlePanel::PassScore() {
    WaveManager* wm = WaveManager::instance();
    return wm ? wm->passlevelNeedScore : 0;
}

// Not capped at 1: a score of 1500 against a pass score of 1000 gives 1.5. The guard avoids
// dividing by zero, and the casts keep the fraction that integer division would drop.
float BattlePanel::ScoreRatio() {
    const int p = PassScore();
    if (p <= 0) return 0.f;
    return static_cast<float>(GameManager::Instance().NowScore()) / static_cast<float>(p);
}

// Takes i from 0 to 2. A pass score of 333 gives 133.2, 199.8 and 266.4, shown as 133, 200 and
// 266. Rounding, rather than cutting off, also absorbs the small error of adding 0.4 and 0.2 in
// binary.
int BattlePanel::GoalScore(int i, int passScore) {
    const double v = (0.4 + 0.2 * i) * static_cast<double>(passScore);
    return static_cast<int>(std::nearbyint(v));  // the default rounding mode: halves to even
}

// Scores from 1 to 10 have a line each, counted up from VO_1, so those ten enum values must stay
// consecutive: 7 gives VO_1 + 6. Above that one line serves a band of ten, so 35 gives VO_g3, and
// anything over 50 gives VO_g5. The max keeps zero or less from indexing before VO_1.
int BattlePanel::VoiceLine(int score) {
    if (score <= 10) return static_cast<int>(AudioType::VO_1) + std::max(score, 1) - 1;
    if (score <= 20) return static_cast<int>(AudioType::VO_g1);
    if (score <= 30) return static_cast<int>(AudioType::VO_g2);
    if (score <= 40) return static_cast<int>(AudioType::VO_g3);
    if (score <= 50) return static_cast<int>(AudioType::VO_g4);
    return static_cast<int>(AudioType::VO_g5);
}

void BattlePanel::Awake() {
    UIBase::Awake();
    LayoutBinder bind(*this);
    const std::string b = "bg/Body/";
    image_Score = bind.Get<Image>(b + "ScoreBar/Fill");
    text_Score = bind.Get<Text>(b + "ScoreBar/Score");
    list_Goal.clear();
    list_StarParticle.clear();
    _starInitPos.clear();
    list_ExpImage.clear();
    // These lists are filled together and share an index, the star's number less one; StartStar
    // relies on that when it looks up a star's landing place, goal and burst.
    for (int i = 0; i < 3; ++i) {
        const std::string g = b + "ScoreBar/Goal" + std::to_string(i);
        list_Goal.emplace_back(&bind.Object(g)->transform());
        bind.Object(g + "/Star");
        bind.Get<Text>(g + "/Image/Text");
        list_StarParticle.emplace_back(bind.Get<ParticleEmitter>(g + "/Burst"));
        _starInitPos.emplace_back(&bind.Object(g + "/Star")->transform());
        list_ExpImage.emplace_back(&bind.Object(b + "StarStart/P" + std::to_string(i))->transform());
    }
    _starParent = &bind.Object(b + "FlyingStars")->transform();
    _starLight = Resources::Load("Prefabs/UI/StarLight");
    pointTxt = bind.Get<Text>(b + "Banner/Text");
    image_AddScore = bind.Get<Image>(b + "AddScore");
    bulletContent = &bind.Object(b + "Bullets/Content")->transform();
    item_Bullet = Resources::Load("Prefabs/UI/BulletIcon");
    image_AddBullet = bind.Get<Image>(b + "Bullets/AddBullet");
    text_AddBullet = bind.Get<Text>(b + "Bullets/AddBullet/Text");
    Text_BulletNum = bind.Get<Text>(b + "Bullets/Count");
    target_describe_txt_ = bind.Get<Text>(b + "Target/Money");
    target_describe_icon_ = bind.Get<Image>(b + "Target/Icon");
    Texr_Bullet_ = bind.Get<Text>(b + "Target/NameChip/Text");
    btn_Back = bind.Get<Button>(b + "Back");
    waring_ = bind.Get<Image>(b + "Waring");
    gameObject_ReadyTween = bind.Object(b + "ReadyTween");
    ready = &bind.Object(b + "ReadyTween/Ready")->transform();
    go = &bind.Object(b + "ReadyTween/Go")->transform();
    gameObject_FinishTween = bind.Object(b + "FinishTween");
    can_fish_obj = bind.Get<Button>(b + "Cans/can_fish");
    can_mutton_obj = bind.Get<Button>(b + "Cans/can_mutton");
    can_vegetables_obj = bind.Get<Button>(b + "Cans/can_vegetables");
    arrowpool = &bind.Object(b + "ArrowPool")->transform();
    leftarrowf = &bind.Object(b + "LeftArrows")->transform();
    rightarrowf = &bind.Object(b + "RightArrows")->transform();

    // The handlers below hold a Ref instead of a bare this, and test it before use, because the
    // manager and the save record can outlive the panel.
    Ref<BattlePanel> self(this);
    displayId_ = GameManager::Instance().PropertyChanged.Add([self](GameManager* s, const std::string& p) {
        if (self) self->Display(s, p);
    });
    instance = this;
    // The flying stars stay hidden until StartStar takes one, by child index, when its mark is
    // passed.
    for (int i = 0; i < _starParent->childCount(); ++i)
        _starParent->GetChild(i)->gameObject()->SetActive(false);
    canObserver_ = SaveData2::Instance().datachangeevents.Add([self] {
        if (self) self->UpdataCanData();
    });
    arrow = arrowpool->childCount() > 0 ? arrowpool->GetChild(0) : nullptr;
    const std::pair<Button*, MyEnemyData::Food> cans[] = {
        {can_fish_obj.get(), MyEnemyData::Food::can_fish},
        {can_mutton_obj.get(), MyEnemyData::Food::can_mutton},
        {can_vegetables_obj.get(), MyEnemyData::Food::can_vegetables}};
    for (const auto& can : cans) {
        Button* btn = can.first;
        const auto kind = can.second;  // a named copy: lambdas cannot capture structured bindings everywhere
        // Hidden until UpdataCanData finds this food in the record.
        btn->gameObject()->SetActive(false);
        Ref<Button> rb(btn);
        UIEventListener::GET(btn->gameObject())->OnClick += [self, rb, kind](GameObject*) {
            if (self && rb) self->CanClick(rb.get(), kind);
        };
    }
    if (auto* row = bulletContent->gameObject()->AddComponent<HorizontalLayoutGroup>()) {
        row->childAlignment = TextAnchor::LowerLeft;
        // SetBulletNumber subtracts this same 4 when it works out icon widths; change both
        // together.
        row->spacing = 4;
        // Lets the row apply the preferred width that SetBulletNumber puts on the icons.
        row->childControlWidth = true;
    }
}

void BattlePanel::Start() {
    // hasreceivecanfree is not cleared here: the first battle's set-up (pushed before this first
    // frame) may have given the level-3 gift already, and it is given once a run.
    Show(pointTxt->transform().parent()->gameObject(), false);
    EventCenter::AddListener<int>(EventTypeEnum::AddScore, CallBack<int>(this, &BattlePanel::AddScoreTween));
    EventCenter::AddListener<int, int>(EventTypeEnum::Text_BulletNumByString,
                                       CallBack<int, int>(this, &BattlePanel::Text_BulletNumByString));
    // Tells OnDestroy that the listeners were really added; a panel destroyed before its Start has
    // none to remove.
    listening_ = true;
    Ref<BattlePanel> self(this);
    UIEventListener::GET(btn_Back->gameObject())->OnClick += [self](GameObject*) {
        if (self) self->btn_BackClick();
    };
    // OnDestroy takes this out again by comparing an equal CallBack, so both must name the same
    // object and method.
    GameManager::Instance().GameFailure.push_back(CallBack<>(this, &BattlePanel::HitAttackExit));
    _list_exp_temp.clear();
    // The take-off points are recorded once, in world space. A missing marker still adds an entry,
    // so the indices keep matching the star numbers.
    for (auto& e : list_ExpImage) _list_exp_temp.push_back(e ? e->position() : Vec3::zero);
}

void BattlePanel::OnDestroy() {
    if (instance == this) instance = nullptr;
    // Asked first so that teardown works only with a manager that still exists.
    if (GameManager::HasInstance()) {
        auto& gm = GameManager::Instance();
        gm.PropertyChanged.Remove(displayId_);
        std::erase(gm.GameFailure, CallBack<>(this, &BattlePanel::HitAttackExit));
    }
    if (listening_) {
        try {
            EventCenter::RemoveListener<int>(EventTypeEnum::AddScore,
                                             CallBack<int>(this, &BattlePanel::AddScoreTween));
            EventCenter::RemoveListener<int, int>(
                EventTypeEnum::Text_BulletNumByString,
                CallBack<int, int>(this, &BattlePanel::Text_BulletNumByString));
        } catch (const std::exception& e) {
            Log::Warning(std::string("BattlePanel: ") + e.what());
        }
    }
    // An error here is dropped so that the rest of the teardown is not interrupted.
    try {
        SaveData2::Instance().datachangeevents.Remove(canObserver_);
    } catch (const std::exception&) {
    }
}

// Mirrors the anchored parts left to right. The same arithmetic undoes itself, so the mirrored
// flag must tell which side is current: flipping twice for one setting would put the parts back.
void BattlePanel::ApplyHandedness(bool leftHanded) {
    if (leftHanded == mirrored) return;
    mirrored = leftHanded;
    // The buttons change sides; the score bar, set off from the back button, moves away from it;
    // the magazine stays at the bottom left, clear of the resting weapon in the right corner.
    for (const char* name : {"bg/Body/Back", "bg/Body/Cans", "bg/Body/ScoreBar"}) {
        Transform* t = transform().Find(name);
        RectTransform* r = t ? RectTransform::Of(t->gameObject()) : nullptr;
        if (!r) continue;
        // Copies taken before the first setter, so that the new values are worked out from the old
        // layout and not from a half-changed one.
        const Vector2 lo = r->anchorMin(), hi = r->anchorMax(), pv = r->pivot(), pos = r->anchoredPosition();
        // The old right edge becomes the new left edge, which keeps min no greater than max.
        // Anchors 0 to 0.2 with pivot 0 and x = 30 become anchors 0.8 to 1 with pivot 1 and x =
        // -30.
        r->SetAnchors({1 - hi.x, lo.y}, {1 - lo.x, hi.y});
        r->SetPivot({1 - pv.x, pv.y});
        r->SetAnchoredPosition({-pos.x, pos.y});
    }
}

// Puts the screen back to the start of a battle. It can run before Start, so it must not depend on
// what Start sets up.
void BattlePanel::OnEnter() {
    UIBase::OnEnter();
    ApplyHandedness(SaveData::Instance().LeftHanded);
    GameManager& gm = GameManager::Instance();
    const int p = PassScore();
    // Set directly, without a tween, so the stars' checks in Update do not see the last battle's
    // fill.
    image_Score->SetFillAmount(0);
    text_Score->text = std::to_string(gm.NowScore());
    for (int i = 0; i < 3; ++i) {
        Transform* g = list_Goal[i].get();
        // A goal shows its score number until its star lands; StartStar then swaps the two.
        Show(Child(g, "Image"), true);
        Show(Child(g, "Star"), false);
        if (Transform* t = g->Find("Image/Text"))
            if (auto* label = t->gameObject()->GetComponent<Text>())
                label->text = std::to_string(GoalScore(i, p));
    }
    Show(gameObject_ReadyTween.get(), true);
    Show(gameObject_FinishTween.get(), false);
    SetBtnBack(true);
    StartRoutine(ReadyGoIE());
    BattleHint::Offer(transform().Find("bg/Body"));  // a new player's first hunt

    gm.SetGetTrophy(false);  // a trophy level lost earlier must not show its cup after another level
    if (gm.nowLevel >= 1) {
        try {
            const MySceneData& row = MyData::GetSceneDataByID(gm.nowLevel);
            const auto& got = SaveData2::Instance().List_TrophyGet();
            auto it = got.find(row.TrophyLevel);
            // The cup is offered when the level has a trophy (TrophyLevel not 0) and the record
            // does not already mark it as won.
            if (row.TrophyLevel != 0 && !(it != got.end() && it->second)) ShowTrophy(row.TrophyLevel);
        } catch (const std::exception& e) {
            Log::Warning(std::string("BattlePanel: ") + e.what());
        }
    }
    gm.nowStar = 0;
    // The current and previous flags are cleared together, as Update launches a star on the change
    // from false to true.
    donefillamount = flag_star_1 = flag_star_2 = flag_star_3 = false;
    last_flag_star_1 = last_flag_star_2 = last_flag_star_3 = false;
    gm.hasattacking = false;
    if (Image* w = waring_.get()) w->SetEnabled(false);
    gm.canShowDanger = true;
    gm.CantMoveScreen = false;
    // Update waits for a loaded magazine before it treats an empty one as running out; otherwise a
    // battle whose weapon is not loaded yet would count as lost.
    startCheckBullet = false;
    hasbullet = true;

    // The can offer is an extra: if its panel cannot be opened, the battle goes on without it.
    auto openCans = [](int mode) {
        try {
            UIBase* cans = UIManager::Instance().GetUIAnyWay(UIPanelType::CanPanel);
            UIManager::Instance().OpenPanelAnyway(cans);
            if (auto* panel = dynamic_cast<CanPanel*>(cans)) panel->InitMode(mode);
        } catch (const std::exception& e) {
            Log::Info(std::string("BattlePanel: no can offer (") + e.what() + ")");
        }
    };
    if (gm.nowLevel >= 6 && Random::Range(0, 10) <= 3) openCans(1);
    // The gift belongs to a player on level 3 who has completed exactly two levels. The flag is
    // set before the panel opens, so entering again does not repeat it.
    if (gm.nowLevel == 3 && SaveData::Instance().CompleteLevel == 2 && !hasreceivecanfree) {
        hasreceivecanfree = true;
        openCans(0);
    }
    UpdataCanData();
    CheckEnemyPosCR = StartRoutine(CheckEnemyPosIE());
}

// Two phases of one second each, Ready and then Go. BattleHint's kReadySeconds of 2 covers the
// same span, so the hint starts after Go; keep the two in step.
Routine BattlePanel::ReadyGoIE() {
    Transform* r = ready.get();
    Transform* g = go.get();
    if (!r || !g) co_return;
    r->SetLocalScale(Vec3::zero);
    g->SetLocalScale(Vec3::zero);
    UiTweens::Scale(r, Vec3::one, 1.f);
    co_await WaitForSeconds(1.f);
    // The grow may still have its last step to run this frame: it ends here.
    Tweens::Kill(r);
    r->SetLocalScale(Vec3::zero);
    UiTweens::Scale(g, Vec3::one, 1.f);
    co_await WaitForSeconds(1.f);
    Tweens::Kill(g);
    g->SetLocalScale(Vec3::zero);
}

// The early returns matter: the star checks at the end are reached only when none of the
// conditions above them stops the frame.
void BattlePanel::Update() {
    GameManager& gm = GameManager::Instance();
    if (gm.BulletNumber() > 0)
        startCheckBullet = true;
    else if (!startCheckBullet)
        return;
    if (gm.gameState == GameState::Battle) {
        if (gm.BulletNumber() > 0) {
            hasbullet = true;
            if (image_Score->fillAmount() >= 0.9f) {
                // The first frame that finds the bar at 0.9 or more goes on, so the star checks
                // below still see that fill. Later frames stop here while the battle runs and
                // rounds remain.
                if (donefillamount) return;
                donefillamount = true;
            }
        } else if (hasbullet) {
            StartRoutine(GameExitIE());
            // Cleared so that one emptied magazine starts one GameExitIE, not one per frame.
            // Getting rounds again sets it back to true and arms the check anew.
            hasbullet = false;
        }
        // Locked from the third star's mark on, as the win is then on its way; a score exactly on
        // the mark earns no third star, so the player must still be able to shoot or leave.
        if (ScoreRatio() > kGoals[2]) {
            gm.CantMoveScreen = true;
            SetBtnBack(false);
        }
    }
    if (Input::GetKeyDown(KeyCode::V)) {
        Play(AudioType::按钮点击);
        EventCenter::Broadcast(EventTypeEnum::AddScore, 1000);
    }
    // Hooked up here rather than in Awake because the wave manager may appear later than the
    // panel. The test for an empty OnDeathEvent keeps it from being assigned again each frame.
    if (WaveManager* wm = WaveManager::instance(); wm && !wm->OnDeathEvent) {
        Ref<BattlePanel> self(this);
        wm->OnDeathEvent = [self](int score) {
            BattlePanel* p = self.get();
            if (!p) return;
            // A second kill restarts the banner. Left running, the older routine would slide out
            // and hide the banner while the new amount is showing.
            if (p->waitPointTxtCR) p->StopRoutine(p->waitPointTxtCR);
            p->waitPointTxtCR = p->StartRoutine(p->waitPointTxtIE(score));
        };
    }
    // A strike that has begun decides the level: no star starts after it.
    if (gm.hasattacking) return;
    // Remembering the flags before they are raised makes each star start once. A jump of the fill
    // from 0.35 to 0.65 within one frame starts stars 1 and 2 together and leaves nowStar at 2.
    // The flags stay up until OnEnter, so a falling fill does not launch a star again.
    last_flag_star_1 = flag_star_1;
    last_flag_star_2 = flag_star_2;
    last_flag_star_3 = flag_star_3;
    // The drawn fill, which trails the real score while its tween runs, so a star leaves as the
    // bar visibly passes the mark. The lock above uses ScoreRatio and so can come earlier.
    const float fill = image_Score->fillAmount();
    if (fill > kGoals[0]) flag_star_1 = true;
    if (fill > kGoals[1]) flag_star_2 = true;
    if (fill > kGoals[2]) flag_star_3 = true;
    if (flag_star_1 && !last_flag_star_1) StartStar(1);
    if (flag_star_2 && !last_flag_star_2) StartStar(2);
    if (flag_star_3 && !last_flag_star_3) StartStar(3);
}

// Takes k from 1 to 3. The star grows for 0.2 s, then flies and shrinks for 0.5 s; on landing its
// goal lights up, and the third one begins the win.
void BattlePanel::StartStar(int k) {
    // Raised at take-off, not on landing: GameExitIE reads it, so a third star still in the air
    // already prevents the defeat for an empty magazine.
    GameManager::Instance().nowStar = k;
    Transform* star = _starParent->childCount() >= k ? _starParent->GetChild(k - 1) : nullptr;
    if (!star) return;
    star->gameObject()->SetActive(true);
    if (k - 1 < static_cast<int>(_list_exp_temp.size())) star->SetPosition(_list_exp_temp[k - 1]);
    star->SetLocalScale(Vec3::zero);
    Ref<BattlePanel> self(this);
    // The callbacks run later, when the panel or the star may be gone, so both are held by Ref and
    // tested again at each stage.
    Ref<Transform> rs(star);
    UiTweens::Scale(star, Vec3::one, 0.2f)->OnComplete([self, rs, k] {
        BattlePanel* p = self.get();
        Transform* s = rs.get();
        if (!p || !s) return;
        Transform* land = p->_starInitPos[k - 1].get();
        UiTweens::Scale(s, {0.1f, 0.1f, 0.1f}, 0.5f);
        // Without a landing marker the star stays where it is, but its completion still runs and
        // the goal is still awarded.
        UiTweens::Move(s, land ? land->position() : s->position(), 0.5f)
            ->SetEase(Ease::InSine)
            .OnComplete([self, rs, k] {
                BattlePanel* p = self.get();
                Transform* s = rs.get();
                if (!p || !s) return;
                s->gameObject()->SetActive(false);
                if (p->_starLight)
                    if (GameObject* burst =
                            GameObjectPool::Instance().CreateObject(p->_starLight, &p->transform())) {
                        burst->transform().SetPosition(s->position());
                        burst->SetActive(true);
                        GameObjectPool::Instance().CloseGameObjectDelay(burst, 1.f);
                    }
                Transform* goal = p->list_Goal[k - 1].get();
                Show(Child(goal, "Star"), true);
                Show(Child(goal, "Image"), false);
                if (ParticleEmitter* e = p->list_StarParticle[k - 1].get()) e->Play();
                Play(AudioType::星星达成);
                // An attack may have begun during the flight, so it is checked at landing;
                // waitsuccess checks once more after its own wait.
                if (k == 3 && !GameManager::Instance().hasattacking) {
                    Show(p->gameObject_FinishTween.get(), true);
                    Play(AudioType::FINISH);
                    p->StartRoutine(p->waitsuccess());
                }
            });
    });
}

// Answers two property names, BulletNumber and NowScore, and ignores others. The strings must
// match what the manager sends.
void BattlePanel::Display(GameManager* sender, const std::string& property) {
    if (!sender) return;
    if (property == "BulletNumber") {
        SetBulletNumber(sender->BulletNumber());
        // The count follows the magazine too, not only the weapon's own reports.
        if (WeaponScript* w = sender->nowWeapon.get())
            Text_BulletNumByString(sender->BulletNumber(), w->mData.bulletCount);
    } else if (property == "NowScore") {
        if (Text* t = text_Score.get()) t->text = std::to_string(sender->NowScore());
        Image* bar = image_Score.get();
        // The previous fill may still be running; two tweens on one bar would pull it towards
        // different scores.
        if (fillTween_) fillTween_->Kill();
        Ref<BattlePanel> self(this);
        fillTween_ = UiTweens::Fill(bar, ScoreRatio(), 1.f);
        if (fillTween_)
            fillTween_->OnUpdate([self] {
                BattlePanel* p = self.get();
                if (!p) return;
                GameObject* star = Child(p->list_Goal[2].get(), "Star");
                // With the bar full and the third star not yet landed, the win is on its way, so
                // leaving is shut off.
                if (p->image_Score->fillAmount() >= 1.f && star && !star->activeSelf()) p->SetBtnBack(false);
            });
    }
}

void BattlePanel::SetBulletNumber(int count) {
    count = std::clamp(count, 0, 1000);  // icons for a magazine, not for a tampered number
    std::string sprite = "bullets/pistol";
    if (GameManager::HasInstance())
        if (WeaponScript* w = GameManager::Instance().nowWeapon.get()) {
            // Indexed by weaponType, so the order must follow that enum's first four values;
            // anything else keeps the pistol icon.
            static const char* kSprites[] = {"bullets/pistol", "bullets/shotgun", "bullets/smg",
                                             "bullets/sniper"};
            const int t = static_cast<int>(w->weaponType);
            if (t >= 0 && t < 4) sprite = kSprites[t];
        }
    // Icons destroyed elsewhere are dropped first, so that the size compared with count below
    // means icons that still exist.
    list_Bullet.erase(std::remove_if(list_Bullet.begin(), list_Bullet.end(), [](auto& r) { return !r; }),
                      list_Bullet.end());
    while (static_cast<int>(list_Bullet.size()) < count && item_Bullet) {
        GameObject* icon = Resources::Instantiate(*item_Bullet, bulletContent.get());
        // Leaving the loop matters: without a new icon the size would not grow and the loop would
        // not end.
        if (!icon) break;
        icon->SetActive(true);
        list_Bullet.emplace_back(icon);
    }
    while (static_cast<int>(list_Bullet.size()) > count) {
        Destroy(list_Bullet.front().get());
        list_Bullet.erase(list_Bullet.begin());
    }
    // Long magazines get narrower icons so the row keeps to its place.
    const float w = count > 0 ? std::min(44.f, 640.f / static_cast<float>(count) - 4.f) : 44.f;
    for (auto& r : list_Bullet)
        if (GameObject* icon = r.get()) {
            auto* e = icon->GetComponent<LayoutElement>();
            if (!e) e = icon->AddComponent<LayoutElement>();
            // Twenty rounds get 640 / 20 - 4 = 28, and twenty icons of 28 plus the spacing of 4
            // fill 640. Up to thirteen rounds keep the full width of 44.
            e->preferredWidth = w;
            if (auto* img = icon->GetComponent<Image>()) img->sprite = sprite;
        }
}

void BattlePanel::Text_BulletNumByString(int now, int sum) {
    Text_BulletNum->text = std::to_string(now) + "/" + std::to_string(sum);
}

// Writes the new score to the manager and plays the pop-up. The score text and the bar are not
// touched here; they follow in Display when NowScore is reported changed.
void BattlePanel::AddScoreTween(int score) {
    // Also keeps VoiceLine within the scores it has lines for.
    if (score <= 0) return;
    Play(static_cast<AudioType>(VoiceLine(score)));
    GameManager& gm = GameManager::Instance();
    gm.SetNowScore(gm.NowScore() + score);
    Image* pop = image_AddScore.get();
    if (Text* t = pop->gameObject()->GetComponentInChildren<Text>(true))
        t->text = "+" + std::to_string(score);
    auto* group = pop->GetComponent<CanvasGroup>();
    Ref<CanvasGroup> rg(group);
    // Fades in for 0.2 s, holds for 0.8 s and fades out for 0.2 s, alongside the slide below,
    // which takes 1 s in all.
    if (auto tw = UiTweens::Fade(group, 1.f, 0.2f))
        tw->OnComplete([rg] {
            if (auto t2 = UiTweens::Fade(rg.get(), 0.f, 0.2f)) t2->SetDelay(0.8f);
        });
    // Half the width plus 150 puts the pop-up past the side: a width of 1080 gives 690. It leaves
    // to -690 and is then set at +690, ready to come in from the right next time.
    const float x = static_cast<float>(Screen::width() / 2 + 150);
    RectTransform* r = pop->rectTransform();
    Ref<RectTransform> rr(r);
    UiTweens::Anchor(r, {0, 469}, 0.2f)->OnComplete([rr, x] {
        if (auto t = UiTweens::Anchor(rr.get(), {-x, 469}, 0.2f))
            t->SetDelay(0.6f).OnComplete([rr, x] {
                if (rr) rr->SetAnchoredPosition({x, 469});
            });
    });
}

// Slides the kill's amount in, holds it for 2 s, slides it out and hides it, 3 s in all. Update
// stops a running one before starting another.
Routine BattlePanel::waitPointTxtIE(int score) {
    Transform* banner = pointTxt->transform().parent();
    // A stopped routine does not stop the tween it began, so a slide left from the last kill is
    // ended before the banner is placed again.
    Tweens::Kill(banner);
    banner->gameObject()->SetActive(true);
    const std::string text = "+" + std::to_string(score);
    pointTxt->text = text;
    // Half of an estimated width that grows with the text. "+50" has three characters: (3 * 33.33
    // + 98) * 0.5 is about 99, so the text moves to about 79 and the icon to -79, keeping the pair
    // centred.
    const float a = (static_cast<float>(text.size()) * 33.333332f + 98.f) * 0.5f;
    pointTxt->rectTransform()->SetAnchoredPosition({0.8f * a, 0});
    if (banner->childCount() > 1)
        if (RectTransform* icon = RectTransform::Of(banner->GetChild(1)->gameObject()))
            icon->SetAnchoredPosition({-0.8f * a, 0});
    if (RectTransform* br = RectTransform::Of(banner->gameObject())) br->SetAnchoredPosition({700, -300});
    UiTweens::LocalMoveX(banner, 0.f, 0.3f)->SetEase(Ease::InExpo).OnComplete([] {
        Play(AudioType::获得钱);
    });
    co_await WaitForSeconds(0.3f);
    co_await WaitForSeconds(2.f);
    UiTweens::LocalMoveX(banner, -700.f, 0.3f)->SetEase(Ease::OutExpo);
    co_await WaitForSeconds(0.3f);
    co_await WaitForSeconds(0.4f);
    GameManager::Instance().CantMoveScreen = false;
    banner->gameObject()->SetActive(false);
}

// Rebuilds the edge arrows from nothing at the end of each frame: they go back to the pool, then
// one is dealt out per enemy reported out of view. No arrow needs to be matched to its enemy from
// frame to frame.
Routine BattlePanel::CheckEnemyPosIE() {
    while (true) {
        co_await WaitForEndOfFrame{};
        // Done before the wave manager is checked, so that arrows do not linger when there is
        // none.
        CollectAllArrow();
        WaveManager* wm = WaveManager::instance();
        if (!wm) continue;
        wm->GetAllInvisibleAliveEnemys(invisibleenemys, invisibleenemysh);
        Camera* cam = WaveManager::ViewCamera();
        const float H = cam && cam->pixelHeight() > 0 ? static_cast<float>(cam->pixelHeight()) : 1920.f;
        float R = 1920.f;
        if (UIManager::HasInstance())
            if (CanvasScaler* s = UIManager::Instance().canvasScaler()) R = s->referenceResolution.y;
        for (size_t i = 0; i < invisibleenemysh.size(); ++i) {
            Transform* ar = GetOneArrow();
            if (!ar) break;
            // The sign picks the side, negative for left, and the size is the height along that
            // edge in camera pixels.
            const int h = invisibleenemysh[i];
            const bool left = h < 0;
            ar->SetParent(left ? leftarrowf.get() : rightarrowf.get(), false);
            ar->SetLocalEulerAngles({0, 0, left ? 180.f : 0.f});
            const float v = static_cast<float>(left ? -h : h);
            // Converts camera pixels to canvas units: a height of 540 on a view 1080 pixels high,
            // with a reference height of 1920, lands at 540 * 1920 / 1080 = 960.
            if (RectTransform* r = RectTransform::Of(ar->gameObject()))
                r->SetAnchoredPosition({0, v * R / H});
            ar->SetLocalScale(Vec3::one);
        }
    }
}

// The pool is simply the children of arrowpool, and a new arrow is made when it is empty. The
// caller must move the arrow to another parent: that is what takes it out of the pool, and until
// then the next call would return the same one.
Transform* BattlePanel::GetOneArrow() {
    Transform* pool = arrowpool.get();
    if (!pool) return nullptr;
    if (pool->childCount() == 0) {
        GameObject* copy = Resources::Instantiate("Prefabs/UI/EdgeArrow", pool);
        if (!copy) return nullptr;
        copy->SetActive(false);
    }
    Transform* a = pool->GetChild(0);
    a->gameObject()->SetActive(true);
    usingarrows.emplace_back(a);
    return a;
}

void BattlePanel::CollectOneArrow(Transform* ar) {
    if (!ar) return;
    ar->gameObject()->SetActive(false);
    ar->SetParent(arrowpool.get(), false);
    // Clears dead references along with the returned arrow.
    std::erase_if(usingarrows, [ar](auto& r) { return r.get() == ar || !r; });
}

void BattlePanel::CollectAllArrow() {
    // A copy, because CollectOneArrow erases from usingarrows while this loop runs.
    auto all = usingarrows;
    for (auto& r : all) CollectOneArrow(r.get());
    usingarrows.clear();
}

// Waits 1.5 s after the last round so that a late hit can still score, then declares the defeat
// unless the third star has started.
Routine BattlePanel::GameExitIE() {
    GameManager& gm = GameManager::Instance();
    const int magazine = gm.nowWeapon ? gm.nowWeapon->mData.bulletCount : 0;
    // The counter says what is left (none), out of the magazine's size.
    EventCenter::Broadcast(EventTypeEnum::Text_BulletNumByString, std::max(gm.BulletNumber(), 0), magazine);
    co_await WaitForSeconds(0.5f);
    co_await WaitForSeconds(1.f);
    if (gm.nowStar > 2) co_return;
    gm.gameState = GameState::Fail;
    // Clearing gm.flag makes this panel appear once for as long as the flag stays down; other
    // failures get the usual FailPanel.
    if (SaveData::Instance().List_WeaponGot().Count() < 3 && gm.nowLevel >= 13 && gm.flag) {
        StartRoutine(waitOtherPanel(static_cast<int>(UIPanelType::RookiePanel), 0));
        gm.flag = false;
    } else {
        StartRoutine(waitOtherPanel(static_cast<int>(UIPanelType::FailPanel), 0));
    }
}

// Adds half a second of its own to the given time, so GameExitIE's 0 opens the panel 0.5 s later,
// about 2 s after the magazine ran out.
Routine BattlePanel::waitOtherPanel(int type, float time) {
    co_await WaitForSeconds(time);
    co_await WaitForSeconds(0.5f);
    // A player caught during the wait gets the defeat panel from CaughtIE; going on here would
    // push a second one.
    if (GameManager::Instance().gameState == GameState::Die) co_return;
    try {
        UIManager::Instance().PushPanel(static_cast<UIPanelType>(type));
    } catch (const std::exception& e) {
        Log::Error(std::string("BattlePanel: ") + e.what());
    }
}

Routine BattlePanel::waitsuccess() {
    co_await WaitForSeconds(0.8f);
    // An animal that struck while the third star flew decides the level, even while its attack
    // is still under way: one result, the defeat.
    const GameManager& gm = GameManager::Instance();
    if (gm.hasattacking || gm.gameState == GameState::Die) co_return;
    GameManager::Instance().gameState = GameState::Success;
    UIManager::Instance().PushPanel(UIPanelType::SuccessPanel);
}

void BattlePanel::btn_BackClick() {
    Play(AudioType::按钮点击);
    // During the hunt the arrow asks first; once the level is decided it leaves as it always did.
    if (!PausePanel::PauseBattle()) LeaveLevel();
}

void BattlePanel::LeaveLevel() {
    UIManager::Instance().PopPanel(gameObject()->name);
    GameManager::Instance().FailBackToMain();
}

// Away from the game (another window, the page hidden), the hunt waits under the pause card.
void BattlePanel::OnApplicationFocus(bool focused) {
    if (!focused) PausePanel::PauseBattle();
}
void BattlePanel::OnApplicationPause(bool paused) {
    if (paused) PausePanel::PauseBattle();
}

void BattlePanel::OnExit() {
    if (Transform* b = body()) b->SetLocalScale(Vec3::zero);
    transform().SetLocalScale(Vec3::zero);
    Transform* banner = pointTxt->transform().parent();
    banner->gameObject()->SetActive(false);
    // Comes before the tweens are ended, and also cancels waits that would otherwise push a result
    // panel over the next screen.
    StopAllRoutines();
    Tweens::Kill(&transform());
    Tweens::Kill(banner);
    // The bar's fill and the flying stars end with the screen: nothing of this battle may land
    // (and declare a win) after it has closed, nor fill the next battle's bar.
    if (fillTween_) fillTween_->Kill();
    fillTween_ = nullptr;
    for (int i = 0; i < _starParent->childCount(); ++i) {
        Transform* star = _starParent->GetChild(i);
        Tweens::Kill(star);
        star->gameObject()->SetActive(false);
    }
    startCheckBullet = false;
    if (CheckEnemyPosCR) StopRoutine(CheckEnemyPosCR);
    // The loop that takes the arrows back has just been stopped, so they are returned here.
    CollectAllArrow();
    // Hiding the buttons also resets them: UpdataCanData clears the cooldown of a button it finds
    // hidden when the next battle opens.
    for (Button* b : {can_fish_obj.get(), can_mutton_obj.get(), can_vegetables_obj.get()})
        if (b) b->gameObject()->SetActive(false);
}

// Adds rounds through the manager, then shows the amount for 1.4 s: 0.3 s in, 0.8 s held and 0.3 s
// out.
void BattlePanel::AddBullet(int count) {
    GameManager& gm = GameManager::Instance();
    gm.SetBulletNumber(gm.BulletNumber() + count);
    text_AddBullet->text = "+" + std::to_string(count);
    auto* group = image_AddBullet->GetComponent<CanvasGroup>();
    Ref<CanvasGroup> rg(group);
    if (auto tw = UiTweens::Fade(group, 1.f, 0.3f))
        tw->OnComplete([rg] {
            if (auto t2 = UiTweens::Fade(rg.get(), 0.f, 0.3f)) t2->SetDelay(0.8f);
        });
    Play(AudioType::GetBullet);
}

void BattlePanel::SetBtnBack(bool bol) {
    if (Button* b = btn_Back.get()) b->SetInteractable(bol);
}

void BattlePanel::StopOtherPop() {
    // Cancels a defeat panel still waiting to open, while the pop below removes one already shown.
    // The edge-arrow loop ends too, until OnEnter starts it again.
    StopAllRoutines();
    UIManager::Instance().PopPanel("FailPanel(Clone)");
}

void BattlePanel::HitAttackExit() {
    // The view has fallen back from the animal; the caught card stays a moment longer to be read,
    // then the defeat panel offers the level again or the way back to the list.
    StartRoutine(CaughtIE());
}

Routine BattlePanel::CaughtIE() {
    co_await WaitForSeconds(kCaughtHoldSeconds);
    // The state may have changed while the card was held; the panel belongs only to a player who
    // is still caught.
    if (GameManager::Instance().gameState != GameState::Die) co_return;
    try {
        UIManager::Instance().PushPanel(UIPanelType::FailPanel);
    } catch (const std::exception& e) {
        // No defeat panel: back to the list as before, never stuck behind the card.
        Log::Error(std::string("BattlePanel: ") + e.what());
        GameManager::Instance().FailBackToMain();
    }
}

void BattlePanel::ShowTrophy(int) { GameManager::Instance().SetGetTrophy(true); }

Button* BattlePanel::CanButton(MyEnemyData::Food kind) const {
    switch (kind) {
        case MyEnemyData::Food::can_fish:
            return can_fish_obj.get();
        case MyEnemyData::Food::can_mutton:
            return can_mutton_obj.get();
        case MyEnemyData::Food::can_vegetables:
            return can_vegetables_obj.get();
    }
    // Foods without a button give null, which UpdataCanData skips.
    return nullptr;
}

void BattlePanel::UpdataCanData() {
    const auto& foods = SaveData2::Instance().Food();
    int a = 0;
    // This order is also the stacking order, from the lowest button up.
    for (MyEnemyData::Food kind :
         {MyEnemyData::Food::can_fish, MyEnemyData::Food::can_vegetables, MyEnemyData::Food::can_mutton}) {
        Button* b = CanButton(kind);
        if (!b) continue;
        auto it = foods.find(kind);
        if (it == foods.end()) {
            b->gameObject()->SetActive(false);
            continue;
        }
        // Children are found by position: 0 is the count, 1 the icon and 2 the cooldown cover.
        // Reordering them in the layout breaks this method, CanClick and CoolDownIE.
        Transform& t = b->transform();
        // Reset only when the button comes back from hidden. Throwing a can changes the record and
        // so leads here, and a cooldown already running must survive that.
        if (!b->gameObject()->activeSelf()) {
            b->SetInteractable(true);
            b->gameObject()->SetActive(true);
            if (t.childCount() > 2)
                if (auto* cool = t.GetChild(2)->gameObject()->GetComponent<Image>()) cool->SetFillAmount(0);
        }
        const char* sprite = kind == MyEnemyData::Food::can_fish     ? "can_fish"
                             : kind == MyEnemyData::Food::can_mutton ? "can_mutton"
                                                                     : "can_vegetables";
        if (t.childCount() > 1)
            if (auto* icon = t.GetChild(1)->gameObject()->GetComponent<Image>()) icon->sprite = sprite;
        if (t.childCount() > 0)
            if (auto* label = t.GetChild(0)->gameObject()->GetComponent<Text>())
                label->text = "x" + std::to_string(it->second);
        if (RectTransform* r = RectTransform::Of(b->gameObject()))
            r->SetAnchoredPosition({0, a * 130.f - 430.f});
        // Counts shown buttons only, so a missing food leaves no gap: the heights run -430, -300,
        // -170.
        ++a;
    }
}

void BattlePanel::CanClick(Button* button, MyEnemyData::Food kind) {
    // The click comes from the object's event listener, so the button's own state has to be tested
    // here for the cooldown to block a second throw.
    if (!button->IsInteractable()) return;
    button->SetInteractable(false);
    Transform& t = button->transform();
    if (t.childCount() > 2)
        if (auto* cool = t.GetChild(2)->gameObject()->GetComponent<Image>()) cool->SetFillAmount(1);
    // Runs on the button rather than the panel, so the panel's StopAllRoutines does not cut the
    // cooldown short and leave the button disabled.
    button->StartRoutine(CoolDownIE(Ref<Button>(button)));
    if (PlayerRole* role = PlayerRole::instance) role->ThrowCan(kind);  // takes the can from the record
}

// Drains the cover from 1 to 0 in five seconds, then makes the button usable again. With no cover
// image the loop ends after one frame, and the button is still re-enabled.
Routine BattlePanel::CoolDownIE(Ref<Button> button) {
    while (true) {
        co_await WaitForEndOfFrame{};
        // Fetched again after each wait, as the button may have been destroyed in between.
        Button* b = button.get();
        if (!b) co_return;
        Image* cool = b->transform().childCount() > 2
                          ? b->transform().GetChild(2)->gameObject()->GetComponent<Image>()
                          : nullptr;
        if (!cool || cool->fillAmount() <= 0) break;
        cool->SetFillAmount(cool->fillAmount() - Time::deltaTime() / 5.f);
    }
    if (Button* b = button.get()) b->SetInteractable(true);
}

}  // namespace game
