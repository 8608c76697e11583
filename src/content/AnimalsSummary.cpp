/*
 * Takes a snapshot of the wave manager's direct children as JSON, sorting them into ground animals
 * and birds by the behaviour component they carry.
 */
#include "content/AnimalsSummary.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "animals/BirdBase.h"
#include "animals/GroundAniBase.h"
#include "battle/WaveManager.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"

namespace content {

using namespace platform;

namespace {
// Rounds to two decimals in double, so 1.236 is written as 1.24 and not with the long tail a float
// would show.
nlohmann::json Position(const Vector3& p) {
    auto r = [](float v) { return std::round(static_cast<double>(v) * 100.0) / 100.0; };
    return nlohmann::json::array({r(p.x), r(p.y), r(p.z)});
}
}  // namespace

nlohmann::json AnimalsSummary() {
    // Made as arrays explicitly: a default JSON value is null, and an empty level must still give
    // empty lists.
    nlohmann::json animals = nlohmann::json::array();
    nlohmann::json birds = nlohmann::json::array();
    int pass = 0;
    if (game::WaveManager* wm = game::WaveManager::instance()) {
        pass = wm->passlevelNeedScore;
        Transform& t = wm->transform();
        for (int i = 0; i < t.childCount(); ++i) {
            Transform* c = t.GetChild(i);
            // The ground behaviour is tried first, so a child lands in one list at most; a child
            // with neither component is left out.
            if (auto* g = c->gameObject()->GetComponent<game::GroundAniBase>()) {
                animals.push_back({{"id", g->id()},
                                   {"state", std::string(game::AnimalStateName(g->state()))},
                                   {"position", Position(c->position())},
                                   {"isSmall", g->isSmall}});
            } else if (auto* b = c->gameObject()->GetComponent<game::BirdBase>()) {
                birds.push_back({{"id", b->id()},
                                 {"state", std::string(game::AnimalStateName(b->state()))},
                                 {"position", Position(c->position())}});
            }
        }
    }
    return {{"animals", animals}, {"birds", birds}, {"passlevelNeedScore", pass}};
}

}  // namespace content
