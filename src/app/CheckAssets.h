#pragma once
#include <ostream>

namespace app {

// --check-assets: registers the content and loads every table, the service configuration, every
// scene, animator, sprite, template and layout of the assets folder. Each problem is one line
// "file: place: what is wrong" on `out` and the result is 2; with none, one summary line and 0.
int CheckAssets(std::ostream& out);

}  // namespace app
