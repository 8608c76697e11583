#pragma once

// The save record's audio settings. Until the record itself is on this branch, a stand-in with
// the same names keeps the audio code building; once data/SaveData.h is here this header only
// forwards to it (and can go).
#if __has_include("data/SaveData.h")
#include "data/SaveData.h"
#else
#include <memory>

namespace game {

class SaveData {
public:
    bool MuteBgm = false;
    bool MuteEffect = false;
    float BgmVolume = 1.0f;
    float EffectVolume = 1.0f;

    static SaveData& Instance() {
        if (!instance) instance = std::make_unique<SaveData>();
        return *instance;
    }
    static SaveData& SetInstance(std::unique_ptr<SaveData> record) {
        instance = std::move(record);
        return *instance;
    }
    static void ResetInstance() { instance.reset(); }

private:
    static inline std::unique_ptr<SaveData> instance;
};

}  // namespace game
#endif
