#pragma once
#include <string>

#include "platform/scene/Component.h"

namespace game {

// Keeps the player's record on disk. Lives in the persistent scene for the whole run: on creation
// it makes the save folder and a first file, and it writes the record when the application quits
// and whenever it gains or loses focus; quitting waits for the write. Other code saves through Save().
class SaveManager : public platform::Component {
public:
    // While set, nothing is written (the developer reset sets it until the process ends).
    static bool donsave;

    // Takes a copy of SaveData::Instance() and has it written atomically on the save worker, so
    // the frame never waits for the disk; a newer save waiting for the worker replaces an older
    // one. False when nothing was queued (saves held). A failed write is logged by the worker; the
    // in-memory record and the old file are unchanged and the next save moment tries again.
    static bool Save();
    // Waits for the queued save to reach the disk. False when a write since the last Flush failed.
    static bool Flush();
    // Asks for a save at the end of this frame. Every change of money, weapons, cans, trophies or
    // progress calls it, so a phone that kills the game in the background loses none of them; all
    // the changes of one frame make one save, and the save worker keeps only the newest waiting.
    static void ScheduleSave();

    // Deletes the save file and stops all saving for the rest of the run; the caller then quits.
    static void DeveloperReset();

    // Keeps saves from overwriting a file the loader could neither read nor keep aside.
    static void HoldSaves(const std::string& why);
    static void ResetForTests();  // clears donsave and any hold

    void Awake() override;
    void OnApplicationQuit() override;
    void OnApplicationFocus(bool focus) override;
    void LateUpdate() override;  // the scheduled save
};

}  // namespace game
