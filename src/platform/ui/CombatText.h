#pragma once
#include <string>
#include <vector>

#include "platform/math/Math.h"
#include "platform/scene/Ref.h"

namespace platform {

class GameObject;

// Floating combat text: short-lived numbers over a world point (damage, score).
class CombatText {
public:
    struct Entry {
        std::string text;
        Vector3 worldPosition;
        Color color;
        float age = 0;
        float lifetime = 1.0f;
    };

    static bool HasInstance();
    static void Initialise(GameObject* canvas);
    static void Show(const std::string& text, const Vector3& worldPosition, Color color = {1, 1, 1, 1});
    // One floating number: a hit's damage (larger and coloured when critical), a healing or the
    // player taking damage.
    static void CreateText(int amount, const Vector3& worldPosition, bool critical, bool healing = false,
                           bool playerTakingDamage = false);
    static void Step(float dt);  // ages and drops the entries
    static const std::vector<Entry>& Active();
    static GameObject* canvas();
    static void Reset();
};

}  // namespace platform
