#pragma once
#include <string>

namespace platform {
class Scene;
}

namespace content {

// The panel components the menu and battle layouts attach, by name.
void RegisterScreenComponents();
// The screen canvas "UICanvas" with the main menu as its "bg" (home pages, the panel layer
// "PopPanel", the overlays), in the start-up scene.
void BuildMenuCanvas(platform::Scene& start);

// Shows level `level` behind the menu at once, as the runners' --level asks: its scene, the
// list resting on it (unlocked if it lies beyond the next unfinished level). A scene that does not
// load leaves no stand-in world: false, with `error` naming the file.
bool ShowLevel(int level, std::string& error);
// The --demo pictures: a player some levels on ("levels"), a star flying mid-hunt ("star"), a
// won level ("won"), a spent magazine ("defeat"). Start before the first frame, then every frame.
void ScreenDemoStart(const std::string& name);
void ScreenDemoFrame(const std::string& name, long frame);
// The level page's play button with weapon `weaponIndex`, as the runners' --battle presses it;
// without a level page, the battle starts on its own.
void PressPlay(int weaponIndex);
// The battle's outcome as the battle screen decided it: "Success", "Fail", "Die", or empty.
std::string BattleResult();

}  // namespace content
