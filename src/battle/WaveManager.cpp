/*
 * Fills a level with animals around the player, works out the score needed to pass it, and ends
 * the battle when an animal's attack succeeds. M_Start fixes the player's position and the level
 * number, then InstanceEnemy draws a place and an animal row for each slot, and SpawnBirds adds
 * birds last. Spawned animals become children of this object, and the queries for living animals,
 * birds and animals in the line of fire simply walk those children. Animals report back through
 * callbacks: deaths go to OnDeathEvent, attacks to MainAttack or SmallAttack, which both use the
 * game state Die to act once.
 */
#include "battle/WaveManager.h"

#include <cmath>

#include "animals/BirdBase.h"
#include "animals/GroundAniBase.h"
#include "animals/IDisableAnimals.h"
#include "animals/IEnemyInfo.h"
#include "battle/BattlePanel.h"
#include "battle/IMenuScreens.h"
#include "core/GameManager.h"
#include "core/UIManager.h"
#include "data/MyData.h"
#include "platform/log/Log.h"
#include "platform/math/Random.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Resources.h"
#include "platform/scene/Transform.h"
#include "services/AudioManager.h"
#include "services/LogServerManager.h"

namespace game {

using namespace platform;

void WaveManager::Awake() { _instance = this; }

void WaveManager::OnDestroy() {
    // Cleared only when it still points here, so a manager that has since replaced this one stays
    // registered.
    if (_instance == this) _instance = nullptr;
}

// The player's position and the level number must be set before InstanceEnemy, which reads both.
void WaveManager::M_Start(Transform* pos) {
    playerPos = pos;
    levelidChoose = GameManager::Instance().nowLevel;
    InstanceEnemy();
}

// Adds the offset to the yaw and wraps by one turn at most: 350 + 20 gives 10, and 10 - 30 gives
// 340. Sums a full turn or more outside 0 to 360 would not be brought back into range.
float WaveManager::ArcAngle(float yaw, int b) {
    float a = yaw + static_cast<float>(b);
    if (a >= 360.f) a -= 360.f;
    if (a < 0.f) a += 360.f;
    return a;
}

// Point at distance r on a flat circle around the origin, keeping the origin's height. Yaw 0
// points along +z and 90 along +x, so yaw 90, b 0 and r 10 give the origin plus (10, 0, 0).
Vector3 WaveManager::ArcCandidate(const Vector3& origin, float yaw, float r, int b) {
    const float theta = ArcAngle(yaw, b) / 180.f * Mathf::PI;
    return origin + Vector3(0.f, 0.f, 1.f) * r * std::cos(theta) +
           Vector3(1.f, 0.f, 0.f) * r * std::sin(theta);
}

// Draws random candidates until one lies on ground that is not a rock, up to kMaxDraws times. The
// point is written only on success; false means there is no player position or the draws ran out,
// and the callers in InstanceEnemy then stop spawning.
bool WaveManager::FindSpawnPoint(const MySceneData& s, Vector3& point, const char* missText, bool inFront) {
    Transform* p = playerPos.get();
    if (!p) return false;
    for (int draw = 0; draw < kMaxDraws; ++draw) {
        float r = Random::Range(s.dir - 8.f, s.dir + 8.f);
        int b = Random::Range(-40, 40);
        if (inFront) {
            // Within 12 degrees of straight ahead and no nearer than the level's distance: close
            // in, an animal stands below the stand's view.
            r = s.dir + std::fabs(r - s.dir);
            // With a level distance of 50, a drawn r of 44 becomes 56, and an offset of -40
            // degrees becomes -12.
            b = static_cast<int>(std::lround(static_cast<float>(b) * 0.3f));
        }
        const Vector3 candidate = ArcCandidate(p->position(), p->eulerAngles().y, r, b);
        RaycastHit hit;
        // The candidate has the player's height, not the ground's, so the ray starts 2000 above it
        // and reaches far enough down to find the surface in hills and hollows alike.
        if (!Physics::Raycast(candidate + Vector3(0.f, 2000.f, 0.f), Vec3::down, hit, 10000.f)) {
            Log::Error(missText);
            continue;
        }
        // A rock uses up a draw just as a miss does, but without an error in the log.
        if (hit.collider && hit.collider->gameObject()->CompareTag("rock")) continue;
        point = hit.point;
        return true;
    }
    Log::Error("level " + std::to_string(levelidChoose) + ": no spawn point on walkable ground after " +
               std::to_string(kMaxDraws) + " draws; the level's spawning stops here");
    return false;
}

// Draws ids at random and takes the first row whose atk is within the level's limit. An id without
// a row only costs a draw, so gaps in the table are harmless. The draw limit keeps a level whose
// limit no animal meets from looping forever; the result is then nullptr.
const MyEnemyData* WaveManager::PickAnimal(const MySceneData& s) {
    for (int draw = 0; draw < kMaxDraws; ++draw) {
        const int id = Random::Range(0, MyData::EnemyMaxID() + 1);
        const MyEnemyData* row = MyData::GetEnemyDataByID(id);
        if (row && row->atk <= s.atkMax) return row;
    }
    Log::Error("level " + std::to_string(levelidChoose) +
               ": no animal with atk <= " + std::to_string(s.atkMax) + " after " + std::to_string(kMaxDraws) +
               " draws; the level's spawning stops here");
    return nullptr;
}

void WaveManager::InstanceEnemy() {
    ChangeWeather(0);
    // Cleared first: a level without a row must not keep the score of the level before it.
    passlevelNeedScore = 0;
    // A pointer, so that the row found inside the try block can still be used after it.
    const MySceneData* found = nullptr;
    try {
        found = &MyData::GetSceneDataByID(levelidChoose);
    } catch (const std::exception& e) {
        Log::Error("level " + std::to_string(levelidChoose) + ": no level row (" + e.what() +
                   "); no animals");
        return;
    }
    const MySceneData& S = *found;
    Log::Info("Init enemy  动物个数 " + std::to_string(S.count) + "   场景id " +
              std::to_string(levelidChoose));
    Transform* p = playerPos.get();
    if (!p) return;
    const Vector3 playerPosition = p->position();
    const float playerYaw = p->eulerAngles().y;
    // The attack callbacks outlive this call, so they hold a Ref that they test before use.
    Ref<WaveManager> self(this);

    for (int i = 0; i < S.count; ++i) {
        Vector3 spawn;
        if (!FindSpawnPoint(S, spawn, "生成位置出去了或者在不能行走的地方",
                            FirstAnimalInFront(levelidChoose, i)))
            break;
        const MyEnemyData* row = PickAnimal(S);
        if (!row) break;
        // A drawn bird uses up its slot without placing anything, so the level can hold fewer
        // ground animals than its count.
        if (row->bird) continue;

        // Only the main animals count towards the pass score; a companion spawned below adds
        // nothing to it.
        passlevelNeedScore += row->money;
        const std::string path = GroundTemplatePath(row->name);
        GameObject* go = Resources::Instantiate(path, &transform());
        GroundAniBase* animal = go ? go->GetComponent<GroundAniBase>() : nullptr;
        if (!animal) {
            Log::Error("level " + std::to_string(levelidChoose) + ": template '" + path +
                       "' is missing or has no ground animal; the level's spawning stops here");
            if (go) Destroy(go);
            break;
        }
        go->transform().SetRotation(Euler(0.f, static_cast<float>(Random::Range(0, 360)), 0.f));
        animal->SetEnemyData(row->atk, row->fleeRatio, row->attackRatio, row->maxHp, row->id, false, 1.f);
        animal->SetPosData(S.dir - 5.f, S.dir + 5.f, playerPosition, playerYaw, 30, 15, 5);
        go->transform().SetLocalScale(Vector3(row->baseScale));
        animal->Init(
            spawn,
            [self] {
                if (self) self->MainAttack();
            },
            AnimalFleeArea(), AnimalDeathReport());

        // Range leaves out its upper end for integers, so 0 to 4 out of 0 to 9 gives a big animal
        // a companion half of the time. A break in this block leaves the whole spawn loop, not
        // just the companion.
        if (row->big && Random::Range(0, 10) < 5) {
            Vector3 spot;
            if (!FindSpawnPoint(S, spot, "生成位置出去了")) break;
            GameObject* small = Resources::Instantiate(path, &transform());
            GroundAniBase* companion = small ? small->GetComponent<GroundAniBase>() : nullptr;
            if (!companion) {
                Log::Error("level " + std::to_string(levelidChoose) + ": template '" + path + "' failed");
                if (small) Destroy(small);
                break;
            }
            // One factor shrinks both body and health: at 0.75, a base scale of 2 becomes 1.5 and
            // 30 health becomes 22, the fraction being dropped.
            const float bodyscale = Random::Range(0.6f, 1.0f);
            small->transform().SetLocalScale(Vector3(bodyscale * row->baseScale));
            small->transform().SetRotation(Euler(0.f, static_cast<float>(Random::Range(0, 360)), 0.f));
            companion->SetEnemyData(row->atk, row->fleeRatio, row->attackRatio,
                                    static_cast<int>(static_cast<float>(row->maxHp) * bodyscale), row->id,
                                    true, bodyscale);
            companion->SetPosData(S.dir - 5.f, S.dir + 5.f, playerPosition, playerYaw, 30, 15, 5);
            companion->Init(
                spot,
                [self] {
                    if (self) self->SmallAttack();
                },
                AnimalFleeArea(), AnimalDeathReport());
        }
    }
    // Turns the sum of money into the share needed to pass: 300 at a scorepercent of 0.5 gives
    // 150. It also runs after a break, so a level cut short asks only for a share of what was
    // summed until then.
    passlevelNeedScore = static_cast<int>(S.scorepercent * static_cast<float>(passlevelNeedScore));
    SpawnBirds(S);
}

game::FleeArea WaveManager::AnimalFleeArea() const { return {ground, sw, sh}; }

std::function<void(int)> WaveManager::AnimalDeathReport() {
    // Read when the animal dies: the handler may be installed after the spawn.
    return [self = Ref<WaveManager>(this)](int money) {
        if (self && self->OnDeathEvent) self->OnDeathEvent(money);
    };
}

// Levels below 3 have no birds, 3 to 5 have one, and 6 upwards two.
int WaveManager::BirdCountForLevel(int level) { return level < 3 ? 0 : (level < 6 ? 1 : 2); }

void WaveManager::SpawnBirds(const MySceneData& s) {
    // Birds come after the ground spawn and its pass score, so they change nothing of what the
    // spawner draws or counts.
    const int count = BirdCountForLevel(levelidChoose);
    if (count == 0) return;
    std::vector<const MyEnemyData*> rows;
    // Rows without a template are left out here, so a missing bird model costs no slot. The
    // pointers refer into the shared table and are used only within this call.
    for (const auto& row : MyData::myenemydatas)
        if (row.bird && row.atk <= s.atkMax && Resources::HasTemplate(BirdTemplatePath(row.name)))
            rows.push_back(&row);
    Transform* p = playerPos.get();
    if (rows.empty() || !p) return;
    for (int i = 0; i < count; ++i) {
        // Drawn anew for each bird, so two birds can be of the same kind.
        const MyEnemyData* row = rows[static_cast<size_t>(Random::Range(0, static_cast<int>(rows.size())))];
        GameObject* go = Resources::Instantiate(BirdTemplatePath(row->name), &transform());
        BirdBase* bird = go ? go->GetComponent<BirdBase>() : nullptr;
        if (!bird) {
            Log::Error("bird template '" + BirdTemplatePath(row->name) + "' has no bird behaviour");
            if (go) Destroy(go);
            return;
        }
        go->transform().SetLocalScale(Vector3(row->baseScale));
        bird->deathEvent = AnimalDeathReport();
        bird->SetBirdEnemyData(row->atk, row->fleeRatio, row->attackRatio, row->maxHp, row->id);
        bird->SetBird(s.dir - 5.f, s.dir + 5.f, p->position(), bird->flightHeight, 30.f, bird->minflyLength,
                      bird->maxflyLength, p->eulerAngles().y);
    }
}

std::vector<Transform*> WaveManager::birds() const {
    std::vector<Transform*> out;
    for (int i = 0; i < transform().childCount(); ++i) {
        Transform* c = transform().GetChild(i);
        if (c->gameObject()->GetComponent<BirdBase>()) out.push_back(c);
    }
    return out;
}

// Collects the direct children that carry enemy info and are not in the die state. The pointers
// are plain, so a caller should not keep them beyond the life of the animals.
std::vector<Transform*> WaveManager::GetAllAliveEnemy() const {
    std::vector<Transform*> out;
    for (int i = 0; i < transform().childCount(); ++i) {
        Transform* c = transform().GetChild(i);
        IEnemyInfo* info = c->gameObject()->GetComponent<IEnemyInfo>();
        if (info && info->state() != AnimalState::die) out.push_back(c);
    }
    return out;
}

// Finds living animals less than 4 units to the side of the weapon's line of aim, measured on the
// ground plane so that height plays no part. The sideways distance is the sine of the angle times
// the distance: at 30 units, 5 degrees off is about 2.6 and counts, 10 degrees is about 5.2 and
// does not.
void WaveManager::GetOnWeaponRegionAliveEnemy(Transform* weaponPos, std::vector<Transform*>& ei) const {
    ei.clear();
    if (!weaponPos) return;
    const Vector3 w = weaponPos->position();
    const Vector3 fwd = weaponPos->forward();
    const Vector2 f(fwd.x, fwd.z);
    for (int i = 0; i < transform().childCount(); ++i) {
        Transform* c = transform().GetChild(i);
        IEnemyInfo* info = c->gameObject()->GetComponent<IEnemyInfo>();
        if (!info) continue;
        const Vector3 a = c->position();
        const Vector2 d(a.x - w.x, a.z - w.z);
        const float len = glm::length(d);
        float alpha = 0.f;
        // A zero length would divide by zero; alpha then stays 0 and the animal counts as on the
        // line.
        if (len > 0.f && glm::length(f) > 0.f) {
            // Rounding can push the cosine slightly past 1, for which acos gives no number.
            const float cosA = std::clamp(glm::dot(f, d) / (glm::length(f) * len), -1.f, 1.f);
            alpha = std::acos(cosA) * Mathf::Rad2Deg;
        }
        if (std::sin(std::fabs(alpha) * Mathf::Deg2Rad) * len < 4.f && info->state() != AnimalState::die)
            ei.push_back(c);
    }
}

void WaveManager::DisableAnimals() {
    for (int i = 0; i < transform().childCount(); ++i)
        for (IDisableAnimals* d : transform().GetChild(i)->gameObject()->GetComponents<IDisableAnimals>())
            d->DisableSelf();
}

// A main animal's attack loses the level. The state is set to Die before GameExit, so another
// attack arriving later returns at the first check and the loss is logged once.
void WaveManager::MainAttack() {
    GameManager& gm = GameManager::Instance();
    if (gm.gameState == GameState::Die) return;
    if (BattlePanel* panel = BattlePanel::instance) panel->StopOtherPop();
    // The level is lost: 0 for a failed level.
    if (LogServerManager* log = LogServerManager::Instance()) log->LogMissionPassEvent(gm.nowLevel, 0);
    gm.gameState = GameState::Die;
    gm.GameExit();
}

// A companion's attack also ends the battle, but with the glass sound, the menu's failure exit and
// the removal of the battle panel. It shares the Die check with MainAttack, so whichever attack
// comes first decides how the battle ends.
void WaveManager::SmallAttack() {
    GameManager& gm = GameManager::Instance();
    if (gm.gameState == GameState::Die) return;
    AudioManager::Instance().PlaySound(AudioType::GlassBroken, 1.f);
    gm.gameState = GameState::Die;
    gm.GameExit();
    if (auto* menu = GameObject::FindObjectOfType<IMainMenuControl>(true)) menu->GameFailedExit();
    UIManager::Instance().PopPanel("BattlePanel(Clone)");
}

}  // namespace game
