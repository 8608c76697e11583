/*
 * Writes the shared CrossSaveData to its file: at start-up if there is none yet, on each pause
 * callback whatever its argument, and at quit. Awake creates the folder before that first write.
 */
#include "crosspromo/CrossSaveManager.h"

#include "crosspromo/CrossGameDefines.h"
#include "crosspromo/CrossIOHelper.h"
#include "crosspromo/CrossSaveData.h"

namespace game {

void CrossSaveManager::Awake() {
    CrossIOHelper::CreateDirectory(CrossGameDefines::SAVEDATA_DIRECTORY());
    if (!CrossIOHelper::IsFileExists(CrossGameDefines::SAVEDATA_FILENAME())) Save();
}

void CrossSaveManager::OnApplicationPause(bool) { Save(); }

void CrossSaveManager::OnApplicationQuit() { Save(); }

void CrossSaveManager::Save() {
    CrossIOHelper::SetData(CrossGameDefines::SAVEDATA_FILENAME(), CrossSaveData::Instance().ToJson());
}

}  // namespace game
