/*
 * Builds the JSON a run reports at its end and settles which weapon a battle uses. Summary and
 * BattleSummary read the game's singletons and static counters at the moment of the call. The
 * table row counts come another way: start-up stores them through SetTableCounts, and Summary
 * reads that copy.
 */
#include "app/Summary.h"

#include "app/Options.h"
#include "data/MyData.h"
#include "weapons/WeaponScript.h"

#include <nlohmann/json.hpp>

#include "core/GameManager.h"
#include "crosspromo/CrossDownManager.h"
#include "data/GameDefines.h"
#include "data/SaveData.h"
#include "data/TableRowCounts.h"
#include "platform/time/Time.h"
#include "services/AudioManager.h"

namespace app {

namespace {
game::TableRowCounts& Counts() {
    // Made on first use and kept for the process; until SetTableCounts runs, Summary sees a
    // default-constructed value.
    static game::TableRowCounts c;
    return c;
}
}  // namespace

void SetTableCounts(const game::TableRowCounts& counts) { Counts() = counts; }

nlohmann::json Summary() {
    auto& gm = game::GameManager::Instance();
    nlohmann::json j;
    j["frames"] = platform::Time::frameCount();
    // Rounded to thousandths: 12.34567 becomes 12346 / 1000 = 12.346.
    j["gameTime"] = std::round(platform::Time::time() * 1000.0) / 1000.0;
    j["gameState"] = game::GameStateName(gm.gameState);
    j["nowLevel"] = gm.nowLevel;
    j["onlineRevenue"] = gm.OnlineRevenue;
    j["tables"] = Counts().ToJson();
    j["money"] = game::SaveData::Instance().Money();
    const auto& owned = game::SaveData::Instance().List_WeaponGot();
    j["weapons"] = std::vector<int>(owned.begin(), owned.end());  // the owned weapons in play
    j["selectedWeapon"] = game::SaveData::Instance().nowSelectWeapon;
    j["saveFile"] = game::GameDefines::SAVEDATA_FILENAME();
    j["audioClips"] = game::AudioManager::LoadAllClips();
    j["crossPromo"] = game::CrossDownManager::CountersJson();
    return j;
}

nlohmann::json BattleSummary() {
    auto& gm = game::GameManager::Instance();
    nlohmann::json j;
    j["bulletNumber"] = gm.BulletNumber();
    j["nowScore"] = gm.NowScore();
    j["shots"] = game::WeaponScript::stats.shots;
    j["kills"] = game::WeaponScript::stats.kills;
    j["stars"] = gm.nowStar;
    try {
        j["completeLevel"] = game::SaveData::Instance().CompleteLevel;
    } catch (const std::exception&) {
        // The key stays, as null, so a throwing save does not lose the other figures.
        j["completeLevel"] = nullptr;
    }
    return j;
}

int BattleWeapon(const Options& options) {
    if (options.weapon) return *options.weapon;
    try {
        return game::SaveData::Instance().nowSelectWeapon;
    } catch (const std::exception&) {
        // With no readable save the id falls back to 0, which CheckBattleWeapon still looks up.
        return 0;
    }
}

std::string CheckBattleWeapon(const Options& options) {
    // Without --battle no lookup happens; with it, the weapon table must already be loaded, as
    // both start-ups ensure.
    if (!options.battle) return {};
    const int id = BattleWeapon(options);
    if (game::MyData::GetMyWeaponDataByID(id)) return {};
    return "flag --weapon: " + std::to_string(id) + " is not in the weapon table (ids 0 to " +
           std::to_string(game::MyData::WeaponMaxID()) + ")";
}

}  // namespace app
