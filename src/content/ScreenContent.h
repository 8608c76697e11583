#pragma once

namespace platform {
class Scene;
}

namespace content {

// The panel components the menu and battle layouts attach, by name.
void RegisterScreenComponents();
// The screen canvas "UICanvas" with the main menu as its "bg" (home pages, the panel layer
// "PopPanel", the overlays), in the start-up scene.
void BuildMenuCanvas(platform::Scene& start);

}  // namespace content
