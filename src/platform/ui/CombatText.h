#pragma once
#include <string>
#include <vector>

#include "platform/math/Math.h"
#include "platform/scene/Ref.h"

namespace platform {

class Camera;
class GameObject;
class UiRenderList;

// Floating combat text: short-lived numbers over a world point (damage, score). Each rises from
// where it was made, holds, then fades; a critical hit's number is larger, gold, and pops in.
// They age on real time (a number shown as bullet time ends must not hang for a hundred
// seconds) and are drawn by the UI pass over everything else.
class CombatText {
public:
    struct Entry {
        std::string text;
        Vector3 worldPosition;
        Color color;
        float age = 0;
        float lifetime = 1.0f;
        float scale = 1.0f;     // size against a plain number
        bool critical = false;  // pops in larger
        int serial = 0;         // spreads numbers made on one spot (a burst) side by side
    };
    // One number as it is drawn this frame: centre in screen pixels, text height in pixels.
    struct Drawn {
        std::string text;
        Vector2 centre;
        float fontSize = 0;
        Color color;
    };

    static constexpr float kLifetime = 1.0f;
    static constexpr float kCriticalLifetime = 1.3f;
    static constexpr float kCriticalScale = 1.6f;

    static bool HasInstance();
    // Switches the service on with the canvas object it lives on (its clock runs there).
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

    // The numbers as seen through `camera` on a screen of w x h pixels; those behind the camera
    // or off a bad position are left out.
    static std::vector<Drawn> Layout(const Camera& camera, int w, int h);
    // The camera whose picture lies on top of the screen (the one the player is looking through).
    static Camera* ViewCamera();
    // Adds this frame's numbers to the UI draw list (the UI pass calls it after the widgets).
    static void Append(UiRenderList& list);
};

}  // namespace platform
