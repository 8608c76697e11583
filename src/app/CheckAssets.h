#pragma once
#include <ostream>

namespace app {

// --check-assets: registers the content and loads every table, the service configuration, every
// scene, animator, model, sprite, font, sound clip, template and layout of the assets folder and
// the tree models; checks that every scene a level loads is there, that the level table holds
// the rows the level generator needs and that the texts table has every text a layout names. Each problem is one line
// "file: place: what is wrong" on `out` and the result is 2; with none, one summary line and 0.
int CheckAssets(std::ostream& out);

}  // namespace app
