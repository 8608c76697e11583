#pragma once

#include <functional>
#include <string>

#include "platform/math/Math.h"

#include "animals/LineJoinState.h"

namespace platform {
class NavMeshAgent;
class GameObject;
}  // namespace platform

namespace game {

// What an animal hands to the view-window procedure.
struct ViewWindowInput {
    platform::Vector3 centre{0.f};  // the player (ground animals) or the flight centre (birds)
    float minLength = 0.f;          // distance band around the centre
    float maxLength = 0.f;
    float PlayerYRotation = 0.f;  // the view sector: facing and half width, degrees
    float angleMovein = 0.f;
    float angleRange = 0.f;           // turn limit, degrees (used as an integer)
    platform::Vector3 position{0.f};  // the animal
    float yaw = 0.f;                  // its heading, degrees
    std::string name;                 // for the log

    // The animal's side of the input read off its object: position, yaw and name.
    static ViewWindowInput For(const platform::GameObject& animal, const platform::Vector3& centre,
                               float minLength, float maxLength, float playerYRotation, float angleMovein,
                               float angleRange);
};

struct ViewWindowResult {
    platform::Vector2 target{0.f};  // plane point (x, z)
    bool hitRange = false;          // the unclipped target lay outside the sector
    bool inrange = false;           // the animal itself is inside the sector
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
    // step), fraction m. The plane target only; a failed clip is logged.
    static ViewWindowResult Ground(const ViewWindowInput& in, float minMoveLength, float maxMoveLength,
                                   bool min2);
    // `target` turned about the centre onto the nearer sector edge (same distance) when it lies
    // outside the sector: the mirror above leaves a target outside when the animal is far off or
    // behind, where the player cannot turn to it.
    static platform::Vector2 KeepInSector(const ViewWindowInput& in, platform::Vector2 target);
    // The whole ground member: sets the agent's stopping distance to 2 (when given), takes the
    // target, keeps it inside the sector and drops it onto the ground with a ray from 2000 up. Over no
    // collider it logs "在场景中跑出去了" and returns (2000, 2000, 2000).
    static platform::Vector3 GroundTarget(const ViewWindowInput& in, float minMoveLength, float maxMoveLength,
                                          bool min2, platform::NavMeshAgent* agent,
                                          ViewWindowResult* result = nullptr);
    // The bird member: a step in [minflyLength, maxflyLength], fraction m +- 0.4 clamped to [0, 1];
    // the target keeps the bird's height. A failed clip is logged.
    static platform::Vector3 Bird(const ViewWindowInput& in, float minflyLength, float maxflyLength,
                                  float height, ViewWindowResult* result = nullptr);
};

}  // namespace game
