#pragma once

namespace content {

// Registers every template and scene the game loads by resource path or scene name.
void RegisterContent();
// The panel components layout files may attach, and every assets/ui/*.json as "Prefabs/UI/<name>".
void RegisterLayouts();

// Creates the start-up scene's long-lived managers in the persistent scene, in the order the
// game relies on (the game manager first).
void BuildStartScene();

}  // namespace content
