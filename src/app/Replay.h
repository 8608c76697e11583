#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

// One pointer event as a finger or the mouse makes it, fed before frame `frame` (counted from 0).
struct InputEvent {
    enum class Kind { Down, Up, Move };
    long frame = 0;
    Kind kind = Kind::Move;
    float x = 0.f, y = 0.f;  // pixels, origin bottom-left
    bool operator==(const InputEvent&) const = default;
};

// Feeds the event to the input system as the desktop backend would.
void Feed(const InputEvent& e);

// A recorded run: what it started from and every input event.
struct Replay {
    uint32_t seed = 5489u;
    int level = 1;
    int weapon = 0;
    int width = 540, height = 960;
    double seconds = 60.0;
    int64_t clockSeconds = 0;  // the wall clock at the start, seconds since 1970 (UTC)
    int utcOffsetMinutes = 0;
    std::optional<std::string> save;  // the save file's bytes at the start; none: a fresh player
    std::vector<InputEvent> events;
};

// Appends the recorded events of frame `frame` to `out`, from `next` on (the first event not
// fed yet, moved past them).
void TakeEvents(const Replay& r, long frame, size_t& next, std::vector<InputEvent>& out);

// The replay file's text: a header of "key value" lines, then one "frame kind x y" line an event,
// then "end". Numbers are written so that they read back exactly.
std::string WriteReplay(const Replay& r);
// Reads a replay file's text. On a fault: none, and `error` is "FILE:LINE: what is wrong".
std::optional<Replay> ParseReplay(const std::string& text, const std::string& file, std::string& error);
// Reads the file itself (a file that cannot be read: "FILE: cannot be read").
std::optional<Replay> LoadReplay(const std::string& file, std::string& error);

}  // namespace app
