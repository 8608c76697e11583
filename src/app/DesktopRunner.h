#pragma once
#include <string>

namespace app {

struct DesktopOptions {
    std::string screenshot;  // write a PNG after `frames` frames, then quit
    int frames = 0;          // 0: run until the window closes
    int level = 0;           // level shown behind the menu; 0 = the player's current level
    bool battle = false;     // start the level's battle with `weapon` once it is shown
    int weapon = 0;
    int width = 540;
    int height = 960;
    bool showHealthBars = false;
    std::string demo;  // a scripted picture: levels, star, won, defeat
};

// Whether a window could open here; when not, `why` is the one line to print. Cheap: call it
// before building the start-up scene so a display-less run stops before any work.
bool DesktopAvailable(std::string& why);

// Opens the game window and runs frames until it closes (or `frames` have run). Call it after
// the content is registered and the start-up scene built. Prints one JSON line of render
// figures at the end. Returns the process exit code; with no display it prints one line
// pointing to --headless and returns 3.
int RunDesktop(const DesktopOptions& options);

}  // namespace app
