/*
 * Turns a recorded run into line-based text and back, and passes its pointer events to the input
 * system. WriteReplay emits the header lines in the same fixed order in which ParseReplay demands
 * them, so a change to one needs the matching change in the other. LoadReplay only fetches the
 * bytes and leaves the checking to ParseReplay, which pulls lines through Reader and stops at the
 * first fault. The events come out in non-decreasing frame order, which TakeEvents relies on when
 * it walks them with a cursor kept by the caller.
 */
#include "app/Replay.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>

#include "platform/input/Input.h"
#include "platform/io/Base64.h"
#include "platform/io/CharConv.h"
#include "platform/io/Echo.h"

namespace app {

using platform::Input;

namespace {

constexpr const char* kMagic = "trailscope-replay";
constexpr int kVersion = 1;

// These words are the file's spelling of each kind and must match the ones ParseReplay compares
// against.
const char* KindName(InputEvent::Kind k) {
    switch (k) {
        case InputEvent::Kind::Down:
            return "down";
        case InputEvent::Kind::Up:
            return "up";
        case InputEvent::Kind::Move:
            return "move";
    }
    return "move";
}

// The shortest text that reads back as the same float.
std::string Num(float v) {
    char buf[32];
    auto r = platform::ToChars(buf, buf + sizeof buf, v);
    // The string is built from the range up to r.ptr, so the buffer needs no terminator.
    return std::string(buf, r.ptr);
}

std::vector<std::string> Words(const std::string& line) {
    std::vector<std::string> w;
    std::istringstream in(line);
    for (std::string s; in >> s;) w.push_back(s);
    return w;
}

// Succeeds only if the number uses up the whole word: "12x" stops at the x and is refused, as are
// an empty word and a value too big for T. For an unsigned T a minus sign is refused too.
template <typename T>
bool Whole(const std::string& s, T& out) {
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// Besides using up the whole word, the value must be finite. ParseReplay's range checks on seconds
// depend on that, because a NaN compares false with both limits and would slip through.
bool Decimal(const std::string& s, float& out) {
    auto r = platform::FromChars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size() && std::isfinite(out);
}
bool Decimal(const std::string& s, double& out) {
    auto r = platform::FromChars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size() && std::isfinite(out);
}

// Reads the file's lines one by one, counting from 1, and says where a fault is.
class Reader {
public:
    Reader(const std::string& text, const std::string& file) : file_(file) {
        std::string line;
        std::istringstream in(text);
        while (std::getline(in, line)) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            lines_.push_back(line);
        }
    }
    bool AtEnd() const { return next_ >= lines_.size(); }
    int lineNo() const { return static_cast<int>(next_); }  // of the line last taken
    // The next line's words; at the end of the file, a fault saying what was still missing.
    bool Take(std::vector<std::string>& words, const std::string& wanted) {
        if (AtEnd())
            return Fail(static_cast<int>(lines_.size()) + 1,
                        "the file ends early (truncated?): " + wanted + " is missing");
        // next_ is a zero-based index before the increment and, after it, the one-based number of
        // the line just taken, which is what lineNo() returns.
        words = Words(lines_[next_++]);
        return true;
    }
    // Returns false in every case, so that a bool function can record the fault and leave in one
    // statement.
    bool Fail(int line, const std::string& what) {
        error = file_ + ":" + std::to_string(line) + ": " + what;
        return false;
    }
    bool Fail(const std::string& what) { return Fail(lineNo(), what); }
    std::string error;
    const std::vector<std::string>& lines() const { return lines_; }
    size_t next_ = 0;

private:
    std::string file_;
    std::vector<std::string> lines_;
};

}  // namespace

void Feed(const InputEvent& e) {
    const platform::Vector2 p{e.x, e.y};
    switch (e.kind) {
        case InputEvent::Kind::Down:
            Input::Feed::PointerDown(p);
            break;
        case InputEvent::Kind::Up:
            Input::Feed::PointerUp(p);
            break;
        case InputEvent::Kind::Move:
            Input::Feed::PointerMove(p);
            break;
    }
}

// Stops at the first event whose frame differs, so call it for each frame in rising order with the
// same `next`. With events at frames 0, 0 and 3, frame 0 takes two, frames 1 and 2 take none and
// frame 3 takes the last. If frame 3 were skipped, `next` would stay on that event and nothing
// after it would come out.
void TakeEvents(const Replay& r, long frame, size_t& next, std::vector<InputEvent>& out) {
    while (next < r.events.size() && r.events[next].frame == frame) out.push_back(r.events[next++]);
}

std::string WriteReplay(const Replay& r) {
    std::string s;
    s += std::string(kMagic) + " " + std::to_string(kVersion) + "\n";
    s += "seed " + std::to_string(r.seed) + "\n";
    s += "level " + std::to_string(r.level) + "\n";
    s += "weapon " + std::to_string(r.weapon) + "\n";
    s += "screen " + std::to_string(r.width) + " " + std::to_string(r.height) + "\n";
    char secs[32];
    auto sr = platform::ToChars(secs, secs + sizeof secs, r.seconds);
    s += "seconds " + std::string(secs, sr.ptr) + "\n";
    s += "clock " + std::to_string(r.clockSeconds) + " " + std::to_string(r.utcOffsetMinutes) + "\n";
    // The value has to be a single word, since the parser splits lines at whitespace; raw save
    // bytes could hold spaces or line breaks. The word "none" stands for a run without a save.
    s += "save " + (r.save ? platform::Base64::Encode(*r.save) : std::string("none")) + "\n";
    s += "events " + std::to_string(r.events.size()) + "\n";
    for (const InputEvent& e : r.events)
        s += std::to_string(e.frame) + " " + KindName(e.kind) + " " + Num(e.x) + " " + Num(e.y) + "\n";
    s += "end\n";
    return s;
}

std::optional<Replay> ParseReplay(const std::string& text, const std::string& file, std::string& error) {
    Reader in(text, file);
    Replay r;
    std::vector<std::string> w;
    // For faults in a line already taken: Reader adds the file and line number, and the result is
    // copied out because `in` is local to this call.
    auto fail = [&](const std::string& what) {
        in.Fail(what);
        error = in.error;
        return std::nullopt;
    };
    // Takes the next line and insists on its key and exact number of values. Once it returns true,
    // w[1] up to w[values] can be indexed without another check.
    auto take = [&](const std::string& key, size_t values) {
        if (!in.Take(w, "the '" + key + "' line")) return false;
        if (w.empty() || w[0] != key) {
            in.Fail("expected the '" + key + "' line" +
                    (w.empty() ? std::string() : ", not " + platform::Quoted(w[0])));
            return false;
        }
        if (w.size() != values + 1) {
            in.Fail("'" + key + "' takes " + std::to_string(values) + (values == 1 ? " value" : " values"));
            return false;
        }
        return true;
    };
    // Used when Take or take has already recorded the fault in the reader; it only hands that
    // message on.
    auto header = [&]() -> std::optional<Replay> {
        error = in.error;
        return std::nullopt;
    };

    if (in.AtEnd() || Words(in.lines()[0]).size() != 2 || Words(in.lines()[0])[0] != kMagic) {
        in.Fail(1, std::string("not a replay file (its first line must be '") + kMagic + " " +
                       std::to_string(kVersion) + "')");
        error = in.error;
        return std::nullopt;
    }
    // Now takes the line just checked, which leaves two words in w and moves lineNo() to 1 for the
    // version fault.
    in.Take(w, "");
    if (int v = 0; !Whole(w[1], v) || v != kVersion)
        return fail("replay version '" + w[1] + "' is not " + std::to_string(kVersion));
    if (!take("seed", 1)) return header();
    if (!Whole(w[1], r.seed)) return fail("seed '" + w[1] + "' is not a whole number from 0 to 4294967295");
    if (!take("level", 1)) return header();
    if (!Whole(w[1], r.level) || r.level < 1 || r.level > 10000)
        return fail("level '" + w[1] + "' is not a level number from 1 to 10000");
    if (!take("weapon", 1)) return header();
    if (!Whole(w[1], r.weapon) || r.weapon < 0 || r.weapon > 10000)
        return fail("weapon '" + w[1] + "' is not a weapon id");
    if (!take("screen", 2)) return header();
    if (!Whole(w[1], r.width) || !Whole(w[2], r.height) || r.width < 1 || r.height < 1 || r.width > 16384 ||
        r.height > 16384)
        return fail("screen '" + w[1] + " " + w[2] + "' is not a size in pixels (1 to 16384 each)");
    if (!take("seconds", 1)) return header();
    if (!Decimal(w[1], r.seconds) || r.seconds < 0 || r.seconds > 31536000)
        return fail("seconds '" + w[1] + "' is not a number of seconds from 0 to 31536000");
    if (!take("clock", 2)) return header();
    if (!Whole(w[1], r.clockSeconds) || !Whole(w[2], r.utcOffsetMinutes) || r.utcOffsetMinutes < -1440 ||
        r.utcOffsetMinutes > 1440)
        return fail("clock '" + w[1] + " " + w[2] +
                    "' is not seconds since 1970 and a UTC offset in minutes");
    if (!take("save", 1)) return header();
    if (w[1] != "none") {
        r.save = platform::Base64::Decode(w[1]);
        if (!r.save) return fail("the save is not Base64 text");
    }
    if (!take("events", 1)) return header();
    size_t count = 0;
    if (!Whole(w[1], count) || count > 100000000)
        return fail("events '" + w[1] + "' is not a count of events");

    // The count is only the file's claim and may be as high as 100000000, so the memory set aside
    // up front is capped at 1048576 events; a longer list grows as its lines are really read.
    r.events.reserve(std::min<size_t>(count, 1 << 20));
    // Rounded at 60 frames a second: 2 seconds give 120, so events may carry frames 0 to 119.
    const long lastFrame = std::lround(r.seconds * 60.0);
    for (size_t i = 0; i < count; ++i) {
        if (!in.Take(w, "event " + std::to_string(i + 1) + " of " + std::to_string(count))) return header();
        // Tested before the word count, so that a list shorter than promised gets a message saying
        // so rather than one about the shape of an event.
        if (w.size() == 1 && w[0] == "end")
            return fail("'end' after " + std::to_string(i) + " of " + std::to_string(count) + " events");
        if (w.size() != 4) return fail("an event is 'frame kind x y'");
        InputEvent e;
        if (!Whole(w[0], e.frame) || e.frame < 0) return fail("frame '" + w[0] + "' is not a frame number");
        if (e.frame >= lastFrame && lastFrame > 0)
            return fail("frame " + w[0] + " is past the run's " + std::to_string(lastFrame) + " frames");
        // Equal frames are fine and keep their file order; only a step back is refused, since
        // TakeEvents could not reach such an event.
        if (!r.events.empty() && e.frame < r.events.back().frame)
            return fail("frame " + w[0] + " goes back before frame " + std::to_string(r.events.back().frame));
        if (w[1] == "down")
            e.kind = InputEvent::Kind::Down;
        else if (w[1] == "up")
            e.kind = InputEvent::Kind::Up;
        else if (w[1] == "move")
            e.kind = InputEvent::Kind::Move;
        else
            return fail("unknown event kind '" + w[1] + "' (down, up or move)");
        if (!Decimal(w[2], e.x) || !Decimal(w[3], e.y))
            return fail("position '" + w[2] + " " + w[3] + "' is not two numbers");
        r.events.push_back(e);
    }
    // Exactly `count` events have been read here, so a surplus event line shows up as a missing
    // 'end'.
    if (!in.Take(w, "the 'end' line")) return header();
    if (w.size() != 1 || w[0] != "end")
        return fail("expected 'end' after " + std::to_string(count) + " events");
    // Blank lines may follow 'end'; a line with any word in it is refused.
    while (!in.AtEnd()) {
        in.Take(w, "");
        if (!w.empty()) return fail("text after 'end'");
    }
    return r;
}

std::optional<Replay> LoadReplay(const std::string& file, std::string& error) {
    std::ifstream f(file, std::ios::binary);
    if (!f) {
        error = file + ": cannot be read";
        return std::nullopt;
    }
    std::stringstream ss;
    // An empty file leaves an empty string here, which ParseReplay refuses at its first-line
    // check.
    ss << f.rdbuf();
    return ParseReplay(ss.str(), file, error);
}

}  // namespace app
