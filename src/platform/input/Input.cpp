/*
 * Keeps one process-wide snapshot of pointer and keys, written through Feed and read through the
 * Input getters. A backend calls BeginFrame first and then feeds the frame's events; calling it
 * after them would wipe the presses, releases and movement they recorded. Held states and the
 * position carry over from frame to frame.
 */
#include "platform/input/Input.h"

#include <array>

namespace platform {

namespace {
constexpr int kButtons = 3;
// Count is the last enumerator, so it sizes the key arrays; new keys belong before it.
constexpr size_t kKeys = static_cast<size_t>(KeyCode::Count);
struct State {
    std::array<bool, kButtons> held{}, down{}, up{};
    std::array<bool, kKeys> keyHeld{}, keyDown{}, keyUp{};
    Vector2 pos{0, 0}, delta{0, 0};
    float scroll = 0, axisScale = 0.1f;
};
State& S() {
    static State s;
    return s;
}
bool ValidButton(int b) { return b >= 0 && b < kButtons; }
// A negative value turns into a huge index here, so the single `< kKeys` test rejects both ends.
size_t K(KeyCode k) { return static_cast<size_t>(k); }
}  // namespace

bool Input::GetMouseButton(int b) { return ValidButton(b) && S().held[b]; }
bool Input::GetMouseButtonDown(int b) { return ValidButton(b) && S().down[b]; }
bool Input::GetMouseButtonUp(int b) { return ValidButton(b) && S().up[b]; }
Vector2 Input::mousePosition() { return S().pos; }
Vector2 Input::mouseDelta() { return S().delta; }
// With the default scale of 0.1, a move of 30 pixels reads as 3. Unknown names read as 0.
float Input::GetAxis(const std::string& name) {
    if (name == "Mouse X") return S().delta.x * S().axisScale;
    if (name == "Mouse Y") return S().delta.y * S().axisScale;
    return 0.0f;
}
float Input::mouseScrollDelta() { return S().scroll; }
bool Input::GetKey(KeyCode k) { return K(k) < kKeys && S().keyHeld[K(k)]; }
bool Input::GetKeyDown(KeyCode k) { return K(k) < kKeys && S().keyDown[K(k)]; }
bool Input::GetKeyUp(KeyCode k) { return K(k) < kKeys && S().keyUp[K(k)]; }
// The release frame still counts as a touch, so a reader can see the up edge.
int Input::touchCount() { return S().held[0] || S().up[0] ? 1 : 0; }

void Input::Feed::BeginFrame() {
    auto& s = S();
    s.down.fill(false);
    s.up.fill(false);
    s.keyDown.fill(false);
    s.keyUp.fill(false);
    s.delta = {0, 0};
    s.scroll = 0;
}
void Input::Feed::PointerDown(Vector2 pos, int b) {
    if (!ValidButton(b)) return;
    PointerMove(pos);
    // A repeated press while held makes no new edge. A press and release within one frame leave
    // both down and up set.
    if (!S().held[b]) S().down[b] = true;
    S().held[b] = true;
}
void Input::Feed::PointerUp(Vector2 pos, int b) {
    if (!ValidButton(b)) return;
    PointerMove(pos);
    if (S().held[b]) S().up[b] = true;
    S().held[b] = false;
}
void Input::Feed::PointerMove(Vector2 pos) {
    // Moves add up within a frame: x from 10 to 13 to 18 gives 3 + 5 = 8.
    S().delta += pos - S().pos;
    S().pos = pos;
}
void Input::Feed::Scroll(float d) { S().scroll += d; }
void Input::Feed::Key(KeyCode k, bool down) {
    if (K(k) >= kKeys) return;
    auto& s = S();
    if (down && !s.keyHeld[K(k)]) s.keyDown[K(k)] = true;
    if (!down && s.keyHeld[K(k)]) s.keyUp[K(k)] = true;
    s.keyHeld[K(k)] = down;
}
void Input::Feed::SetAxisScale(float v) { S().axisScale = v; }
// This also puts the axis scale back to its default, so a custom scale must be set again.
void Input::Feed::Reset() { S() = State{}; }

}  // namespace platform
