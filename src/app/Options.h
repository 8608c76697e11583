#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace app {

struct Options {
    bool headless = false;
    bool help = false;
    double seconds = 60.0;
    std::optional<uint32_t> seed;
    std::optional<int> level;   // load this level's scene at start
    bool battle = false;        // start the level as the play button would
    std::optional<int> weapon;  // the battle's weapon id (default: the player's selected weapon)
    bool realtime = false;      // pace frames to the wall clock (runs that talk to servers)
    bool autoplay = false;      // headless: the player bot plays the battle
    std::string bot = "sharp";  // the bot's profile: "sharp" (quick, steady) or "person" (a phone's pace)
    std::string record;         // headless: write the run's start and input events to this file
    std::string replay;         // headless: play a recorded run's input events back
    std::vector<std::pair<std::string, std::string>>
        serviceFlags;  // --event-server, --cross-server, --deeplink
    std::string dataDir;
    std::string assetsDir;
    std::string screenshot;       // desktop: write a PNG after --frames frames (default 1) and quit
    int frames = 0;               // desktop: quit after N frames (0 = when the window closes)
    bool showHealthBars = false;  // desktop: every animal's bar shown (pictures)
    bool checkAssets = false;     // validate the assets and exit
    std::string demo;             // desktop: a scripted picture (levels, star, won, defeat)
    int soak = 0;                 // headless: play this many levels back to back (0 = one run)
    int crowd = 0;  // benchmarks: the level's battle with this many ground animals (0 = the table's)
};

// Parses argv; on a bad flag or value returns nullopt and sets `error` to one line naming it.
std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error);
std::string HelpText();

}  // namespace app
