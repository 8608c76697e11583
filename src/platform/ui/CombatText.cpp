#include "platform/ui/CombatText.h"

#include <algorithm>

#include "platform/scene/GameObject.h"

namespace platform {

namespace {
struct State {
    bool initialised = false;
    Ref<GameObject> canvas;
    std::vector<CombatText::Entry> entries;
};
State& S() {
    static State s;
    return s;
}
}  // namespace

bool CombatText::HasInstance() { return S().initialised && S().canvas; }

void CombatText::Initialise(GameObject* canvas) {
    S().canvas.Reset(canvas);
    S().initialised = canvas != nullptr;
}

void CombatText::Show(const std::string& text, const Vector3& p, Color color) {
    if (!HasInstance()) return;
    S().entries.push_back(Entry{text, p, color});
}

void CombatText::CreateText(int amount, const Vector3& p, bool critical, bool healing, bool playerTakingDamage) {
    Color c{1, 1, 1, 1};
    if (critical) c = {1.0f, 0.75f, 0.1f, 1};
    if (healing) c = {0.3f, 1.0f, 0.4f, 1};
    if (playerTakingDamage) c = {1.0f, 0.25f, 0.2f, 1};
    Show(std::to_string(amount), p, c);
}

void CombatText::Step(float dt) {
    auto& e = S().entries;
    for (auto& x : e) x.age += dt;
    e.erase(std::remove_if(e.begin(), e.end(), [](const Entry& x) { return x.age >= x.lifetime; }), e.end());
}

const std::vector<CombatText::Entry>& CombatText::Active() { return S().entries; }
GameObject* CombatText::canvas() { return S().canvas.get(); }
void CombatText::Reset() { S() = State{}; }

}  // namespace platform
