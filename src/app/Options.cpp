/*
 * Turns the command line into an Options value and builds the help text. ParseOptions works in two
 * stages: a loop that reads one flag at a time, checks its value and fills a local Options, then a
 * set of checks between flags that need the whole line, so the order in which flags were typed
 * doesn't matter to them. The first problem ends the parse and the half-filled Options is dropped.
 * Service flags are only collected as name and value pairs, while their help lines come from
 * DeploymentSettings.
 */
#include "app/Options.h"

#include "platform/io/Echo.h"
#include "services/DeploymentSettings.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <set>

namespace app {

namespace {
// std::stod stops at the first character it can't use, so comparing the count it used with the
// full length turns down "12x". It throws on empty text and on numbers out of range, which the
// catch turns into false. The finite check is needed because stod reads "inf" and "nan" as
// numbers. `out` may already be changed when this returns false.
bool ParseDouble(const std::string& s, double& out) {
    try {
        size_t used = 0;
        out = std::stod(s, &used);
        return used == s.size() && std::isfinite(out);
    } catch (...) {
        return false;
    }
}
// from_chars accepts no leading space or sign for an unsigned number, so " 5", "+5" and "-1" fail,
// and 4294967296 fails as out of range instead of wrapping. The pointer check turns down trailing
// text: "12x" parses 12 but stops before the end.
bool ParseU32(const std::string& s, uint32_t& out) {
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}
}  // namespace

// The flags in the long literal are written by hand and matched by hand in ParseOptions, so a new
// flag has to be added in both places. A new service flag needs a branch there too, even though
// its help line is picked up from FlagHelp.
std::string HelpText() {
    std::string services;
    for (auto& [flag, text] : game::DeploymentSettings::FlagHelp()) {
        std::string left = "  " + flag;
        // Pads to column 22 so the descriptions line up, with one space at least: 11 characters
        // grow to 22, while 25 grow to 26. The size plus one also keeps resize from cutting a long
        // flag short.
        left.resize(std::max<size_t>(left.size() + 1, 22), ' ');
        services += left + text + "\n";
    }
    return "usage: trailscope [flags]\n"
           "  --headless          run without a window, sound device or real-time clock\n"
           "  --seconds S         headless: run S seconds of frames of 1/60 s, then print the summary "
           "(default 60)\n"
           "  --seed N            seed the game's random generator\n"
           "  --crowd N           browser benchmark: the battle with N ground animals (1 to 300), no birds\n"
           "  --level N           show level N (1 to 10000): its scene ((N - 1) mod 6) + 1 is loaded at "
           "start\n"
           "  --battle            start the level (--level, default 1) as the play button would\n"
           "  --weapon ID         the battle's weapon id from the weapon table (default: the selected one)\n"
           "  --demo NAME         desktop pictures: levels (some levels done), trophies, rank (mid-climb), "
           "profile,\n"
           "                      settings, settings-zh, settings-ar, gallery, weapons, shop, video (the "
           "sponsor\n"
           "                      card), wheel (mid-turn), star (a star mid-hunt), won, defeat, can (a can's "
           "plume)\n"
           "  --data-dir D        persistent data folder (default $XDG_DATA_HOME/trailscope)\n"
           "  --assets-dir A      assets folder (default: installed assets, else the source tree's assets/)\n"
           "  --autoplay          headless: the player bot plays the battle (implies --battle)\n"
           "  --bot sharp|person  with --autoplay: the bot plays quick and steady (sharp, the default) or at "
           "a\n"
           "                      person's pace on a phone (person)\n"
           "  --record FILE       headless: write the run's seed, level, weapon and every input event to "
           "FILE\n"
           "  --replay FILE       headless: play FILE's recorded run back (it sets level, weapon, seed, "
           "seconds)\n"
           "  --realtime          headless: pace frames to the wall clock (for runs that talk to servers)\n"
           "  --screenshot FILE   desktop: render --frames frames (default 1), save the last as PNG, quit\n"
           "  --frames N          desktop: quit after N frames\n"
           "  --show-health-bars  desktop: show every animal's health bar (pictures)\n"
           "  --soak N            headless: play N levels back to back through the menu from --level, "
           "cycling\n"
           "                      through 1 to 120 (--seconds caps each level); memory every 50 levels\n"
           "  --check-assets      check every table, scene, template and layout; problems: exit 2\n" +
           services + "  --help              print this text\n";
}

std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error) {
    Options o;
    // Options.seconds and Options.bot have defaults, so their values can't show whether the flag
    // was typed. These two booleans remember it for the checks after the loop.
    bool secondsGiven = false;
    bool botGiven = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next argument and moves `i` past it, so the loop won't read it as a flag. It
        // is taken as it stands, even if it begins with dashes. `a` stays bound to the flag itself
        // after the step, which the service branch relies on.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                error = "flag " + a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--help" || a == "-h") {
            // Parsing goes on after this, so a bad flag elsewhere on the line still gives an
            // error.
            o.help = true;
        } else if (a == "--seconds") {
            if (!value(v)) return std::nullopt;
            secondsGiven = true;
            // Bounded so the frame count stays a sane whole number (a year of frames at most).
            if (!ParseDouble(v, o.seconds) || o.seconds < 0 || o.seconds > 31536000) {
                error = "flag --seconds: " + platform::Quoted(v) +
                        " is not a number of seconds from 0 to 31536000";
                return std::nullopt;
            }
        } else if (a == "--crowd") {
            if (!value(v)) return std::nullopt;
            uint32_t n = 0;
            // Zero is refused because a crowd of 0 in Options means the table's own number of
            // animals.
            if (!ParseU32(v, n) || n < 1 || n > 300) {
                error = "flag --crowd: '" + v + "' is not a whole number from 1 to 300";
                return std::nullopt;
            }
            o.crowd = static_cast<int>(n);
        } else if (a == "--seed") {
            if (!value(v)) return std::nullopt;
            uint32_t s = 0;
            if (!ParseU32(v, s)) {
                error = "flag --seed: " + platform::Quoted(v) + " is not a whole number from 0 to 4294967295";
                return std::nullopt;
            }
            // The seed is optional, so a given seed of 0 stays distinct from no seed.
            o.seed = s;
        } else if (a == "--level") {
            if (!value(v)) return std::nullopt;
            uint32_t n = 0;
            if (!ParseU32(v, n) || n < 1 || n > 10000) {
                error = "flag --level: " + platform::Quoted(v) + " is not a level number from 1 to 10000";
                return std::nullopt;
            }
            o.level = static_cast<int>(n);
        } else if (a == "--battle") {
            o.battle = true;
        } else if (a == "--weapon") {
            if (!value(v)) return std::nullopt;
            uint32_t n = 0;
            // The table's own range is checked once it has loaded.
            if (!ParseU32(v, n) || n > 10000) {
                error =
                    "flag --weapon: " + platform::Quoted(v) + " is not a weapon id (a whole number from 0)";
                return std::nullopt;
            }
            o.weapon = static_cast<int>(n);
        } else if (a == "--demo") {
            if (!value(o.demo)) return std::nullopt;
            static const std::set<std::string> kMenuDemos = {
                "levels",      "trophies", "rank",    "profile", "settings", "settings-zh",
                "settings-ar", "gallery",  "weapons", "shop",    "video",    "wheel"};
            static const std::set<std::string> kBattleDemos = {"star", "won", "defeat", "can"};
            if (!kMenuDemos.count(o.demo) && !kBattleDemos.count(o.demo)) {
                error =
                    "flag --demo: " + platform::Quoted(o.demo) +
                    " is not levels, trophies, rank, profile, settings, settings-zh, settings-ar, gallery, "
                    "weapons, shop, video, wheel, star, won, defeat or can";
                return std::nullopt;
            }
            // These pictures are taken inside a battle, so the battle is switched on here. That
            // also lets "--demo won --weapon 3" pass the weapon check at the end.
            if (kBattleDemos.count(o.demo)) o.battle = true;
        } else if (a == "--autoplay") {
            o.autoplay = o.battle = true;
        } else if (a == "--bot") {
            if (!value(o.bot)) return std::nullopt;
            if (o.bot != "sharp" && o.bot != "person") {
                error = "flag --bot: '" + o.bot + "' is not sharp or person";
                return std::nullopt;
            }
            botGiven = true;
        } else if (a == "--record") {
            if (!value(o.record)) return std::nullopt;
        } else if (a == "--replay") {
            if (!value(o.replay)) return std::nullopt;
        } else if (a == "--realtime") {
            o.realtime = true;
        } else if (a == "--event-server" || a == "--cross-server" || a == "--deeplink" ||
                   a == "--store-page" || a == "--ads" || a == "--ad-consent") {
            if (!value(v)) return std::nullopt;
            // Pairs are appended in the order typed and repeats are kept, unlike the plain fields,
            // where the last value wins.
            o.serviceFlags.emplace_back(a, v);
        } else if (a == "--offline") {
            // Takes no value; the empty second half just keeps the pair's shape.
            o.serviceFlags.emplace_back(a, "");
        } else if (a == "--screenshot") {
            if (!value(o.screenshot)) return std::nullopt;
        } else if (a == "--frames") {
            if (!value(v)) return std::nullopt;
            uint32_t n = 0;
            // Zero is allowed here and equals the default: no frame limit.
            if (!ParseU32(v, n) || n > 1000000) {
                error = "flag --frames: " + platform::Quoted(v) + " is not a whole number from 0 to 1000000";
                return std::nullopt;
            }
            o.frames = static_cast<int>(n);
        } else if (a == "--check-assets" || a == "--show-health-bars") {
            (a == "--check-assets" ? o.checkAssets : o.showHealthBars) = true;
        } else if (a == "--data-dir") {
            if (!value(o.dataDir)) return std::nullopt;
        } else if (a == "--assets-dir") {
            if (!value(o.assetsDir)) return std::nullopt;
        } else if (a == "--soak") {
            if (!value(v)) return std::nullopt;
            uint32_t n = 0;
            if (!ParseU32(v, n) || n < 1 || n > 1000000) {
                error =
                    "flag --soak: " + platform::Quoted(v) + " is not a number of levels from 1 to 1000000";
                return std::nullopt;
            }
            o.soak = static_cast<int>(n);
        } else {
            // Stray words without dashes end up here as well, and so does "--seed=5", since a
            // value must be its own argument.
            error = "unknown flag " + platform::Quoted(a) + " (see --help)";
            return std::nullopt;
        }
    }
    if (o.headless && !o.screenshot.empty()) {
        error = "flag --screenshot needs the window; a --headless run draws nothing";
        return std::nullopt;
    }
    // The list's order decides which flag is named when several lack --headless: with both
    // --autoplay and --replay, the message names --autoplay.
    for (const auto& [flag, set] :
         {std::pair{"--autoplay", o.autoplay}, std::pair{"--record", !o.record.empty()},
          std::pair{"--replay", !o.replay.empty()}})
        if (set && !o.headless) {
            error = std::string("flag ") + flag + " needs --headless";
            return std::nullopt;
        }
    // What counts is that a flag was given, not what it says: "--seconds 60" is refused although
    // 60 is the default. --record is not in the list, so a replayed run may be recorded again.
    if (!o.replay.empty()) {
        // The file says how the run starts; a flag that says it too could only disagree.
        for (const auto& [flag, set] :
             {std::pair{"--level", o.level.has_value()}, std::pair{"--seed", o.seed.has_value()},
              std::pair{"--weapon", o.weapon.has_value()}, std::pair{"--seconds", secondsGiven},
              std::pair{"--autoplay", o.autoplay}, std::pair{"--realtime", o.realtime}})
            if (set) {
                error = std::string("flag ") + flag +
                        " cannot go with --replay: the replay file sets how the run goes";
                return std::nullopt;
            }
        o.battle = true;
    }
    if (o.soak && !o.headless) {
        error = "flag --soak needs --headless";
        return std::nullopt;
    }
    if (o.soak && (!o.record.empty() || !o.replay.empty())) {
        error = "flag --soak cannot go with --record or --replay: a recording holds one level";
        return std::nullopt;
    }
    // Has to come before the weapon check below, so that "--headless --soak 5 --weapon 2" is
    // accepted without --battle.
    if (o.soak) o.battle = true;  // every level of a session is played
    // Testing o.bot would not do, as it holds "sharp" even when --bot is absent. Since --replay
    // refuses --autoplay, --bot can't go with a replay either.
    if (botGiven && !o.autoplay) {
        error = "flag --bot needs --autoplay";
        return std::nullopt;
    }
    // Stays last because --autoplay, --demo, --replay and --soak can each turn the battle on;
    // checked earlier, a weapon could be refused for a run that does have a battle.
    if (o.weapon && !o.battle) {
        error = "flag --weapon needs --battle";
        return std::nullopt;
    }
    return o;
}

}  // namespace app
