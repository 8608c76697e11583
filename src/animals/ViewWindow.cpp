/*
 * Chooses an animal's next target and keeps it within a viewing sector around a centre. For copies
 * the scene values into a plain input, so Compute needs no scene object. Compute asks MyTools for
 * a wander point, compares the bearings of animal and target with the sector edges, then cuts the
 * move at an edge or mirrors the target over one. The edges and the move become Line texts, so
 * that the line functions can intersect them.
 */
#include "animals/ViewWindow.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <glm/geometric.hpp>

#include "animals/Dir.h"
#include "animals/Line.h"
#include "animals/MyTools.h"
#include "platform/scene/GameObject.h"

namespace game {

ViewWindowInput ViewWindowInput::For(const platform::GameObject& animal, const platform::Vector3& centre,
                                     float minLength, float maxLength, float playerYRotation,
                                     float angleMovein, float angleRange) {
    ViewWindowInput in;
    in.centre = centre;
    in.minLength = minLength;
    in.maxLength = maxLength;
    in.PlayerYRotation = playerYRotation;
    in.angleMovein = angleMovein;
    in.angleRange = angleRange;
    in.position = animal.transform().position();
    in.yaw = animal.transform().eulerAngles().y;
    in.name = animal.name;
    return in;
}

namespace {

std::string N6(float v) { return Line::Number6(v); }

std::string Point(platform::Vector2 p) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "(%.1f, %.1f)", static_cast<double>(p.x), static_cast<double>(p.y));
    return buf;
}

// The sector edge at bearing e, a ray from the centre c (open at c).
Line EdgeRay(float e, platform::Vector2 c) {
    // Bearings 0 and 180 have no finite slope and need the x= form. Otherwise bearing 45 from (2,
    // 3) gives slope 1, intercept 1 and the interval (2,*), because bearings below 180 point
    // towards larger x.
    if (e == 0.f) return Line("x=" + N6(c.x) + "(" + N6(c.y) + ",*)");
    if (e == 180.f) return Line("x=" + N6(c.x) + "(-*," + N6(c.y) + ")");
    const float slope = std::tan((90.f - e) * MyTools::PI / 180.f);
    const std::string eq = "y=" + N6(slope) + "x+" + N6(c.y - slope * c.x);
    if (e <= 180.f) return Line(eq + "(" + N6(c.x) + ",*)");
    return Line(eq + "(-*," + N6(c.x) + ")");
}

// The move from a to w as an open segment.
Line MoveLine(platform::Vector2 a, platform::Vector2 w) {
    // Equal x would divide by zero below. The ends are sorted because an interval is written low
    // end first: (4, 1) to (0, 3) becomes slope -0.5, intercept 3 on (0,4).
    if (a.x == w.x) {
        return Line("x=" + N6(a.x) + "(" + N6(std::min(a.y, w.y)) + "," + N6(std::max(a.y, w.y)) + ")");
    }
    const float slope = (a.y - w.y) / (a.x - w.x);
    return Line("y=" + N6(slope) + "x+" + N6(w.y - w.x * slope) + "(" + N6(std::min(a.x, w.x)) + "," +
                N6(std::max(a.x, w.x)) + ")");
}

}  // namespace

ViewWindowResult ViewWindow::Compute(const ViewWindowInput& in, Member member,
                                     const std::function<float()>& stepLength,
                                     const std::function<float(float m)>& fraction) {
    ViewWindowResult r;
    const float d = glm::distance(in.position, in.centre);
    const float half = (in.maxLength - in.minLength) * 0.5f;
    const float mid = in.minLength + half;
    const Dir dir = d >= mid ? Dir::get_close : Dir::run_away;
    // Grows from 0 at the middle of the distance band to 1 at its ends and beyond. For a band of 4
    // to 10 and distance 8.5 it is 1.5 / 3 = 0.5, with get_close. A band without width gives 1
    // instead of dividing by zero.
    const float m = half > 0.f ? std::min(1.f, std::fabs(d - mid) / half) : 1.f;

    const platform::Vector2 c(in.centre.x, in.centre.z);
    const platform::Vector2 a(in.position.x, in.position.z);
    const float yawRad = in.yaw / 180.f * MyTools::PI;
    // Separate statements fix the order of the two callbacks; as call arguments their order would
    // be unspecified.
    const float step = stepLength();
    const float frac = fraction(m);
    platform::Vector2 w = MyTools::GetWanderPosition(dir, static_cast<int>(in.angleRange), step, frac, c, a,
                                                     {std::sin(yawRad), std::cos(yawRad)});

    const float left = MyTools::Wrap(in.PlayerYRotation - in.angleMovein);
    const float right = MyTools::Wrap(in.PlayerYRotation + in.angleMovein);
    const float t = MyTools::Wrap(MyTools::Bearing(w - c));
    const float bearingA = MyTools::Wrap(MyTools::Bearing(a - c));
    // If right is not above left, the sector runs through 0. Rotation 10 with half angle 30 gives
    // 340..40: a target at 100 is outside, an animal at 350 inside. Bearings exactly on an edge
    // count as inside for both.
    if (right > left) {
        r.hitRange = t < left || t > right;
        r.inrange = left <= bearingA && bearingA <= right;
    } else {
        r.hitRange = t > right && t < left;
        r.inrange = bearingA <= right || bearingA >= left;
    }

    if (r.inrange && r.hitRange) {
        const Line leftRay = EdgeRay(left, c);
        const Line rightRay = EdgeRay(right, c);
        const Line move = MoveLine(a, w);
        platform::Vector2 p1{0.f}, any1{0.f}, p2{0.f}, any2{0.f};
        // The right edge is tried only when the left one is not crossed. If neither joins, the
        // target stays uncut and the error text carries the lines and points for diagnosis.
        r.leftJoin = MyTools::LineJoin(move, leftRay, p1, any1);
        if (r.leftJoin == LineJoinState::join) {
            w = p1;
        } else {
            r.rightJoin = MyTools::LineJoin(move, rightRay, p2, any2);
            if (r.rightJoin == LineJoinState::join) {
                w = p2;
            } else {
                const std::string joins = " " + std::to_string(static_cast<int>(r.leftJoin)) + " " +
                                          std::to_string(static_cast<int>(r.rightJoin)) + " " +
                                          move.ToString() + " " + leftRay.ToString() + " " +
                                          rightRay.ToString();
                if (member == Member::Ground) {
                    r.error = "hit join not join " + in.name + joins + "  anyway: " + Point(any2);
                } else {
                    r.error = "enemy:" + Point(a) + "             target:" + Point(w) + "\n" +
                              (r.inrange ? "True" : "False") + "       a:" + N6(left) +
                              "     b:" + N6(right) + "    c:" + N6(t) + "       d:" + N6(bearingA) + "\n" +
                              "hit join not join" + joins + "  anyway1: " + Point(any1) +
                              "  anyway2: " + Point(any2);
                }
            }
        }
    } else if (r.hitRange && !r.inrange) {
        // With both animal and target outside there is no crossing to cut at, so the target is
        // mirrored over the nearer edge. Distance and mirroring use the endless line through the
        // edge, and a tie goes to the right.
        const Line leftRay = EdgeRay(left, c);
        const Line rightRay = EdgeRay(right, c);
        if (MyTools::PointLineLength(rightRay, w) <= MyTools::PointLineLength(leftRay, w)) {
            w = MyTools::PointLineSymmetry(rightRay, w);
        } else {
            w = MyTools::PointLineSymmetry(leftRay, w);
        }
    }
    r.target = w;
    return r;
}

}  // namespace game
