#pragma once

#include <functional>
#include <string>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "animals/LineJoinState.h"

namespace game {

// What an animal hands to the view-window procedure.
struct ViewWindowInput {
    glm::vec3 centre{0.f};  // the player (ground animals) or the flight centre (birds)
    float minLength = 0.f;  // distance band around the centre
    float maxLength = 0.f;
    float PlayerYRotation = 0.f;  // the view sector: facing and half width, degrees
    float angleMovein = 0.f;
    float angleRange = 0.f;   // turn limit, degrees (used as an integer)
    glm::vec3 position{0.f};  // the animal
    float yaw = 0.f;          // its heading, degrees
    std::string name;         // for the log
};

struct ViewWindowResult {
    glm::vec2 target{0.f};  // plane point (x, z)
    bool hitRange = false;  // the unclipped target lay outside the sector
    bool inrange = false;   // the animal itself is inside the sector
    LineJoinState leftJoin = LineJoinState::not_join;
    LineJoinState rightJoin = LineJoinState::not_join;
    std::string error;  // set when a clip found no edge to stop at (target kept)
};

// Keeps wander targets inside a sector around the player's facing: a step that would leave the
// sector is cut at its edge, a target of an animal already outside is mirrored back in. Shared by
// ground animals and birds, which differ only in step length, turn fraction and how they finish.
class ViewWindow {
public:
    enum class Member { Ground, Bird };

    // stepLength() and fraction(m) are asked in that order (they may draw random numbers);
    // m in [0, 1] says how far the animal is from the middle of its distance band.
    static ViewWindowResult Compute(const ViewWindowInput& in, Member member,
                                    const std::function<float()>& stepLength,
                                    const std::function<float(float m)>& fraction);

    // The ground member's draws: a step in [f * minMoveLength, maxMoveLength] (f = 2 for a long
    // step), fraction m. Returns the plane target; the caller drops it onto the ground.
    static ViewWindowResult Ground(const ViewWindowInput& in, float minMoveLength, float maxMoveLength,
                                   bool min2);
    // The bird member: a step in [minflyLength, maxflyLength], fraction m +- 0.4 clamped to [0, 1];
    // the target keeps the bird's height.
    static glm::vec3 Bird(const ViewWindowInput& in, float minflyLength, float maxflyLength, float height,
                          ViewWindowResult* result = nullptr);
};

}  // namespace game
