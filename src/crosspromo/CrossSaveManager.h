#pragma once

#include "platform/scene/Component.h"

namespace game {

// Keeps the cross-promotion state file: created with the cache folder when missing, written on
// pause, resume and quit.
class CrossSaveManager : public platform::Component {
public:
    void Awake() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

    static void Save();
};

}  // namespace game
