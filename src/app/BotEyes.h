#pragma once
#include <optional>
#include <vector>

#include "platform/math/Math.h"

namespace app {

// An animal as the screen shows it: where its body and head are drawn, how big it looks.
struct SeenAnimal {
    platform::Vector2 body{0.f};            // screen pixels, origin bottom-left
    std::optional<platform::Vector2> head;  // when the head is in sight (not behind anything)
    float radiusPx = 0.f;                   // half the body's drawn height
    bool bird = false;
};

// What the player sees this frame, and nothing more: the picture's animals as the view camera
// draws them (on the screen, in the scope's lens when it is up, not hidden behind the ground or
// trees), the cross-hair, the weapon's pose, the zoom and the heads-up display.
struct BotView {
    bool inBattle = false;    // the battle's display is up with a weapon in hand
    bool countdown = false;   // "Ready" or "Go" still shows
    bool slowMotion = false;  // a shot's bullet is in flight (the picture runs slowed down)
    int width = 0, height = 0;
    platform::Vector2 crosshair{0.f};      // where a shot goes: the lens centre or the red dot
    float raise = 0.f;                     // 0 lowered .. 1 fully raised (the scope is up)
    bool firing = false;                   // the weapon kicks or reloads
    float fov = 40.f;                      // the picture's vertical field of view, degrees
    float sensitivity = 1.f;               // the player's aim-sensitivity setting
    float turnPerPixel = 0.1f;             // degrees a pixel of drag turns the view now (zoom and setting in)
    float viewYaw = 0.f, viewPitch = 0.f;  // how far the picture has turned right and up, degrees
    int bullets = -1;                      // as the display shows them (-1: not shown)
    int arrowsLeft = 0, arrowsRight = 0;   // edge arrows to animals beside the picture
    bool hint = false;                     // the first hunt's hint (hold, drag, let go) shows
    bool lens = false;                     // the sniper's lens frames the picture
    platform::Vector2 lensCentre{0.f};
    float lensRadius = 0.f;
    std::vector<SeenAnimal> animals;
};

// Looks at the screen after a frame.
BotView Look();

}  // namespace app
