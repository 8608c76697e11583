#pragma once
#include "animals/GroundAniBase.h"
#include "battle/WaveManager.h"
#include "content/LevelScenes.h"
#include "core/GameManager.h"
#include "data/MyData.h"
#include "platform/scene/SceneManager.h"

namespace benchsupport {

// Loads level `level` with exactly `wanted` ground animals and no companions: birds are never
// drawn (every draw places a ground animal), and the level row and the animal table are put back
// as they were once the spawner has placed them.
inline void LoadCrowdedLevel(int level, int wanted) {
    auto rows = game::MyData::myenemydatas;
    for (auto& r : game::MyData::myenemydatas) {
        r.big = false;
        if (r.bird) r.atk = 1000;
    }
    game::MySceneData& row = game::MyData::GetSceneDataByID(level);
    const int savedCount = row.count, savedAtk = row.atkMax;
    row.count = wanted;
    row.atkMax = 100;
    game::GameManager::Instance().nowLevel = level;
    platform::SceneManager::LoadScene(content::LevelSceneName(level));
    row.count = savedCount;
    row.atkMax = savedAtk;
    game::MyData::myenemydatas = rows;
}

// Ground animals the level's wave manager holds (what the crowd is sized by).
inline int GroundAnimalsOnTheLevel() {
    int animals = 0;
    if (auto* wm = game::WaveManager::instance())
        for (int i = 0; i < wm->transform().childCount(); ++i)
            animals +=
                wm->transform().GetChild(i)->gameObject()->GetComponent<game::GroundAniBase>() != nullptr;
    return animals;
}

}  // namespace benchsupport
