#pragma once
#include <string>

#include "platform/scene/Component.h"

namespace game {

// Keeps the player's record on disk. Lives in the persistent scene for the whole run: on creation
// it makes the save folder and a first file, and it writes the record when the application quits
// and whenever it gains or loses focus. Other code saves through Save().
class SaveManager : public platform::Component {
public:
    // While set, nothing is written (the developer reset sets it until the process ends).
    static bool donsave;

    // Writes SaveData::Instance() atomically. False when the write failed: the error is logged,
    // the in-memory record and the old file are unchanged and the next save moment tries again.
    static bool Save();

    // Deletes the save file and stops all saving for the rest of the run; the caller then quits.
    static void DeveloperReset();

    // Keeps saves from overwriting a file the loader could neither read nor keep aside.
    static void HoldSaves(const std::string& why);
    static void ResetForTests();  // clears donsave and any hold

    void Awake() override;
    void OnApplicationQuit() override;
    void OnApplicationFocus(bool focus) override;
};

}  // namespace game
