#pragma once
// The screen-picture tests' check: every label a player can see holds its text inside its box.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>

#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace testsupport {

// The object's path below its canvas, for the report.
inline std::string PathOf(const platform::Transform& t) {
    std::string p = t.gameObject()->name;
    for (const platform::Transform* q = t.parent(); q && q->parent(); q = q->parent())
        p = q->gameObject()->name + "/" + p;
    return p;
}

// Shown to the player: on, not see-through, under no faded-out group and no pop-up put away at
// scale 0.
inline bool Visible(const platform::Text& t) {
    if (!t.isActiveAndEnabled() || t.color.a < 0.05f || t.text.empty()) return false;
    for (const platform::Transform* q = &t.transform(); q; q = q->parent()) {
        if (auto* g = q->gameObject()->GetComponent<platform::CanvasGroup>(); g && g->alpha < 0.05f)
            return false;
        if (q->localScale().x < 0.05f) return false;
    }
    return true;
}

// Writes to `problems` each visible label whose text does not fit: wider than its box for one
// line, taller than it when wrapped, or in a box turned inside out (its text never wraps).
// Returns how many visible labels it looked at.
inline int CheckLabels(const std::string& where, std::ostream& problems) {
    using platform::Text;
    int seen = 0;
    for (Text* t : platform::GameObject::FindObjectsOfType<Text>(false)) {
        if (!Visible(*t)) continue;
        const platform::RectTransform* rt = t->rectTransform();
        if (!rt) continue;
        ++seen;
        const platform::Rect r = const_cast<platform::RectTransform*>(rt)->rect();
        if (r.width <= 0 || r.height <= 0) {
            problems << where << ": " << PathOf(t->transform()) << " \"" << t->text << "\" has a box of "
                     << r.width << " by " << r.height << "\n";
            continue;
        }
        const bool oneLine = t->horizontalOverflow == Text::Overflow::Overflow;
        const float need = oneLine ? t->preferredWidth() : t->preferredHeight();
        const float room = oneLine ? r.width : r.height + t->fontSize * 0.25f;
        if (need > room + 2)
            problems << where << ": " << PathOf(t->transform()) << " \"" << t->text << "\" needs " << need
                     << ", has " << room << (oneLine ? " across" : " down") << "\n";
    }
    return seen;
}

// Where a screen-picture run draws: the folder TRAILSCOPE_SCREENS_DIR names (kept to look at),
// else a fresh one named after `name` and this process (`kept` false: remove it afterwards).
inline std::string ScreensFolder(const std::string& name, bool& kept) {
    const char* keep = std::getenv("TRAILSCOPE_SCREENS_DIR");
    kept = keep != nullptr;
    const std::string dir =
        keep ? std::string(keep)
             : (std::filesystem::temp_directory_path() / (name + "-" + std::to_string(::getpid()))).string();
    std::filesystem::create_directories(dir);
    return dir;
}

// True when the run's pictures are kept to look at (TRAILSCOPE_SCREENS_DIR): only then are the
// screens drawn and saved, since the check itself reads the labels' boxes, not pixels.
inline bool PicturesKept() { return std::getenv("TRAILSCOPE_SCREENS_DIR") != nullptr; }

// What the child wrote to `dir`/problems.txt.
inline std::string ReadProblems(const std::string& dir) {
    std::ifstream in(dir + "/problems.txt");
    std::stringstream problems;
    problems << in.rdbuf();
    return problems.str();
}

}  // namespace testsupport
