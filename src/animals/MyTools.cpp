/*
 * Picks wander targets by turning a heading part of the way towards or away from a player,
 * intersects and mirrors lines, samples paths into point arrays, and collects lines for a debug
 * plot. Bearings are brought into 0..360 before they are compared, because AngleDown and GetMax
 * work on that circle. Curved paths are built in a frame centred on the chord, then rotated and
 * shifted into the plane through shared scratch statics. The plot has an order of its own: AddLine
 * for each line, FitLine once, then ShowLine, with ClearLine to start again.
 */
#include "animals/MyTools.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

#include "platform/log/GameError.h"

#include <glm/geometric.hpp>

namespace game {

Matrix2x2 MyTools::mat;
platform::Vector2 MyTools::position{0.f};
std::vector<std::vector<platform::Vector2>> MyTools::linePoint;
// FitLine overwrites these with the scale and offsets of its latest fit; ShowLine does not need
// them because the stored points are already converted.
float MyTools::_k = 1.f;
float MyTools::_offx = 0.f;
float MyTools::_offy = 0.f;

namespace {

float Rad(float degrees) {
    return degrees / 180.f * MyTools::PI;
}

// Unsigned angle in degrees between two plane vectors; 0 when either is (nearly) zero.
float Angle(platform::Vector2 from, platform::Vector2 to) {
    const float denominator = std::sqrt(glm::dot(from, from) * glm::dot(to, to));
    if (denominator < 1e-15f) return 0.f;
    // Rounding can push the cosine of parallel vectors just past 1, where acos would return NaN.
    const float c = std::clamp(glm::dot(from, to) / denominator, -1.f, 1.f);
    return std::acos(c) * 180.f / MyTools::PI;
}

// A heading square to the chord asks for a parabola of endless height (tan 90 degrees): the path
// leaves at no more than 80 degrees to its chord, either side.
constexpr float kMaxSlope = 5.6712818f;  // tan(80 degrees)

// The number of points for a path `length` long at `mpf` points per unit, refused past the bound
// (also where the float would not fit an int).
int PathPoints(float length, int mpf) {
    const float n = length * static_cast<float>(mpf);
    // The negated comparison also refuses NaN, which would pass a plain n >= limit test and then
    // reach the int cast.
    if (!(n < static_cast<float>(MyTools::kMaxPathPoints)))
        throw platform::GameError("path of " + std::to_string(length) + " units at " + std::to_string(mpf) +
                                  " points per unit needs more than " +
                                  std::to_string(MyTools::kMaxPathPoints) + " points");
    return std::max(0, static_cast<int>(n));
}

// Above and Below test one end of an interval each; an infinite open end accepts every finite
// value.
bool Above(float x, float lo, bool closed) {
    return closed ? x >= lo : x > lo;
}
bool Below(float x, float hi, bool closed) {
    return closed ? x <= hi : x < hi;
}

}  // namespace

float MyTools::Bearing(platform::Vector2 v) {
    // x comes first in atan2 so that the angle starts at +y and grows towards +x: (1, 0) gives 90
    // and (-1, 0) gives -90.
    return std::atan2(v.x, v.y) * 180.f / PI;
}

float MyTools::ClampAngle(float angle) {
    // fmod keeps the sign of its input, hence the correction below: -30 becomes 330, and 725
    // becomes 5.
    float a = std::fmod(angle, 360.f);
    if (a < 0.f) a += 360.f;
    // A tiny negative remainder rounds up to 360 after the addition; keep the range half open.
    if (a >= 360.f) a = 0.f;
    return a;
}

// Only inputs from -360 up to but excluding 720 end up in 0..360; -400 would come out as -40. Use
// ClampAngle for anything wider.
float MyTools::Wrap(float angle) {
    if (angle < 0.f) angle += 360.f;
    if (angle >= 360.f) angle -= 360.f;
    return angle;
}

// Tells whether b lies within the half turn from a in the direction of growing bearings, both
// already in 0..360. For a = 300 the half turn ends at 480, so 350 and 100 pass (100 <= 120) but
// 200 does not.
bool MyTools::AngleDown(float a, float b) {
    const float c = a + 180.f;
    if (c <= 360.f) return a <= b && b <= c;
    return (a <= b && b <= 360.f) || b <= c - 360.f;
}

// Limits the bearing that leads away from the player, or towards the player when inverse is set,
// to the window anglenow ± angleRange. A bearing outside the window is replaced by the window end
// on its side of anglenow.
float MyTools::GetMax(platform::Vector2 enemyPos, platform::Vector2 playerPos, float anglenow,
                      float angleRange, bool inverse) {
    float r = ClampAngle(Bearing(enemyPos - playerPos));
    if (inverse) r = ClampAngle(r + 180.f);
    const float hi = ClampAngle(anglenow + angleRange);
    const float lo = ClampAngle(anglenow - angleRange);
    // When hi is not above lo the window runs through 0, so a bearing is inside if it passes
    // either end. With anglenow 350 and range 30 the window is 320..20; a bearing of 100 is
    // outside and yields 20.
    if (hi - lo > 0.f) {
        if (lo <= r && r <= hi) return r;
    } else if (r <= hi || r >= lo) {
        return r;
    }
    return AngleDown(anglenow, r) ? hi : lo;
}

// Here `length` is the half width in degrees of the window given to GetMax, `angleRange` the
// fraction of the turn to make, and `ratio` the distance of the result from enemyPos.
platform::Vector2 MyTools::GetWanderPosition(Dir dir, int length, float ratio, float angleRange,
                                             platform::Vector2 playerPos, platform::Vector2 enemyPos,
                                             platform::Vector2 enemyDir) {
    float now = ClampAngle(Bearing(enemyDir));
    const float toward = GetMax(enemyPos, playerPos, now, static_cast<float>(length), true);
    const float away = GetMax(enemyPos, playerPos, now, static_cast<float>(length), false);
    const float goal = dir == Dir::get_close ? toward : away;
    const float e = std::fabs(goal - now);
    // A gap of 180 or more is shorter the other way round, through 0. From 350 to 20 at fraction
    // 0.5 the gap is 330, so the turn is 15 upwards: 365, which ClampAngle brings to 5.
    if (e < 180.f) {
        now = now + (goal - now) * angleRange;
    } else {
        const float s = (360.f - e) * angleRange;
        now = now < goal ? now - s : now + s;
    }
    now = ClampAngle(now);
    return enemyPos + platform::Vector2(std::sin(Rad(now)), std::cos(Rad(now))) * ratio;
}

// Both output points receive the same value on each path. For lines that cross, it is the crossing
// of the endless lines, written even when the intervals exclude it; PointLineLength and
// PointLineSymmetry depend on that.
LineJoinState MyTools::LineJoin(const Line& a, const Line& b, platform::Vector2& point,
                                platform::Vector2& anywaypoint) {
    if (a.isVertical && b.isVertical && a.b == b.b) {
        point = anywaypoint = {0.f, 0.f};
        return LineJoinState::stack;
    }
    // Equal slopes must return here, since the crossing below divides by their difference.
    if (a.k == b.k) {
        point = anywaypoint = {0.f, 0.f};
        return a.b == b.b ? LineJoinState::stack : LineJoinState::not_join;
    }
    if (!a.isVertical && !b.isVertical) {
        const float x = (b.b - a.b) / (a.k - b.k);
        const float y = x * a.k + a.b;
        point = anywaypoint = {x, y};
        float lo, hi;
        bool loClosed, hiClosed;
        // The shared interval takes the larger lower end and the smaller upper end; on a tie it is
        // closed only if both are. Slope 1, intercept 0 on (0,4) against slope -1, intercept 4 on
        // [1,9) meet at x = 2, inside [1,4), so they join.
        if (a.x1 > b.x1) {
            lo = a.x1;
            loClosed = a.x1equal;
        } else if (a.x1 < b.x1) {
            lo = b.x1;
            loClosed = b.x1equal;
        } else {
            lo = a.x1;
            loClosed = a.x1equal && b.x1equal;
        }
        if (a.x2 < b.x2) {
            hi = a.x2;
            hiClosed = a.x2equal;
        } else if (a.x2 > b.x2) {
            hi = b.x2;
            hiClosed = b.x2equal;
        } else {
            hi = a.x2;
            hiClosed = a.x2equal && b.x2equal;
        }
        return Above(x, lo, loClosed) && Below(x, hi, hiClosed) ? LineJoinState::join
                                                                : LineJoinState::not_join;
    }
    // A vertical line has no y for a given x, so its x goes into the other line, and each interval
    // is then tested on its own axis.
    const Line& v = a.isVertical ? a : b;
    const Line& s = a.isVertical ? b : a;
    const float x = v.b;
    const float y = s.k * x + s.b;
    point = anywaypoint = {x, y};
    const bool inS = Above(x, s.x1, s.x1equal) && Below(x, s.x2, s.x2equal);
    const bool inV = Above(y, v.y1, v.y1equal) && Below(y, v.y2, v.y2equal);
    return inS && inV ? LineJoinState::join : LineJoinState::not_join;
}

namespace {

// The full line through p perpendicular to a sloped line, built through the text form like every
// other line here.
Line Perpendicular(const Line& a, platform::Vector2 p) {
    // Divides by the slope, so callers handle vertical and level lines first. For slope 2 and
    // point (2, 3) this gives slope -0.5 and intercept 4.
    return Line("y=" + Line::Number(-1.f / a.k) + "x+" + Line::Number(p.y + p.x / a.k));
}

}  // namespace

float MyTools::PointLineLength(const Line& a, platform::Vector2 point) {
    if (a.isVertical) return std::fabs(a.b - point.x);
    if (a.k == 0.f) return std::fabs(a.b - point.y);
    const Line n = Perpendicular(a, point);
    platform::Vector2 foot, anyway;
    // The join result is ignored on purpose: the distance is to the endless line, even when the
    // foot falls outside the interval.
    LineJoin(a, n, foot, anyway);
    return glm::distance(point, foot);
}

platform::Vector2 MyTools::PointLineSymmetry(const Line& a, platform::Vector2 point) {
    if (a.isVertical) return {2.f * a.b - point.x, point.y};
    if (a.k == 0.f) return {point.x, 2.f * a.b - point.y};
    const Line n = Perpendicular(a, point);
    platform::Vector2 foot, anyway;
    LineJoin(a, n, foot, anyway);
    // Going twice the way to the foot lands on the mirror image. For y = x and (4, 0) the foot is
    // (2, 2), so x is 0 and the perpendicular gives y = 4.
    const float x = point.x + 2.f * (foot.x - point.x);
    return {x, n.k * x + n.b};
}

void MyTools::GetQuadraticEquation(float k, platform::Vector2 point, float& a, float& b) {
    if (point.x == 0.f) throw platform::GameError("不能为0");
    // Solves y = a*x*x + b for a curve through the point with slope k there, from 2*a*x = k. Slope
    // 1 at (-5, 0) gives a = -0.1 and b = 2.5.
    a = k * 0.5f / point.x;
    b = point.y - point.x * (point.x * a);
}

float MyTools::GetEquationLength(float a, float b, float step, float kx) {
    // A flat curve is just the chord, and the division by a below would fail.
    if (a == 0.f) return 2.f * kx;
    // c is where the curve meets the axis. The loop walks from there towards the vertex, adding
    // tangent pieces of width `step`, and the sum is doubled for the mirrored half. A last partial
    // step is dropped.
    const float c = std::sqrt(std::fabs(b / a));
    const int n = static_cast<int>(c / step);
    float sum = 0.f;
    for (int i = 0; i < n; ++i) {
        const float rise = 2.f * a * (c - static_cast<float>(i) * step) * step;
        sum += std::sqrt(step * step + rise * rise);
    }
    return 2.f * sum;
}

// Despite its name, rotateRadius is an angle in radians, turning +x towards +y. Rotation has to
// come before the shifts, because the local point is relative to the chord's middle.
void MyTools::GetNewSpacePosition(float x, float y, float rotateRadius, platform::Vector2 move,
                                  platform::Vector2 nowPointPosition, platform::Vector2& t) {
    mat.Reset(std::cos(rotateRadius), -std::sin(rotateRadius), std::sin(rotateRadius),
              std::cos(rotateRadius));
    position = {x, y};
    mat.MulVector(position);
    t = position + move + nowPointPosition;
}

int MyTools::AddPointByQuadradicEquation(platform::Vector2 playerPoint, platform::Vector2 nowDir,
                                         platform::Vector2 targetPoint, int mpf,
                                         std::vector<platform::Vector2>& ToMovePoint) {
    const platform::Vector2 to = targetPoint - playerPoint;
    const float slope = std::clamp(std::tan(Rad(Angle(nowDir, to))), -kMaxSlope, kMaxSlope);
    const float kx = glm::length(to) / 2.f;
    // Must precede GetQuadraticEquation, which would otherwise reject the zero x with its own
    // message.
    if (kx == 0.f) throw platform::GameError("移动步长不能为0");
    float qa = 0.f, qb = 0.f;
    GetQuadraticEquation(slope, {-kx, 0.f}, qa, qb);
    // True when the heading lies clockwise of the chord. The local curve is built for the other
    // side, so its y is then negated.
    const bool side = AngleDown(ClampAngle(Bearing(to)), ClampAngle(Bearing(nowDir)));
    const float angle = std::atan2(to.y, to.x);
    const platform::Vector2 mid = to / 2.f;
    const float length = GetEquationLength(qa, qb, 0.05f, kx);
    // Checked before the array is touched, so a refused path leaves the caller's points as they
    // were.
    const int count = PathPoints(length, mpf);
    // The target always goes into the array, so it needs at least one element even for count 0.
    if (static_cast<int>(ToMovePoint.size()) < std::max(count, 1)) {
        // The spare 5 * mpf elements let slightly longer paths reuse the array. It is not cut to
        // the path, so callers must go by the returned count, not size().
        ToMovePoint.assign(static_cast<size_t>(std::max(count + 5 * mpf, 1)), platform::Vector2(0.f));
    }
    for (int i = 1; i < count; ++i) {
        // The start is not stored. With count 4 the samples sit at -kx/2, 0 and kx/2 in slots 0 to
        // 2, and slot 3 takes the exact target.
        const float x = kx * (static_cast<float>(i) / static_cast<float>(count)) * 2.f - kx;
        float y = qb + qa * x * x;
        if (side) y = -y;
        GetNewSpacePosition(x, y, angle, mid, playerPoint, ToMovePoint[static_cast<size_t>(i - 1)]);
    }
    ToMovePoint[static_cast<size_t>(std::max(count - 1, 0))] = targetPoint;
    return count;
}

int MyTools::AddPointByStraightLine(platform::Vector2 playerPoint, platform::Vector2 targetPoint, int mpf,
                                    std::vector<platform::Vector2>& ToMovePoint) {
    const int n = PathPoints(glm::distance(playerPoint, targetPoint), mpf);
    if (static_cast<int>(ToMovePoint.size()) < n) ToMovePoint.resize(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        // The first point is the start itself. Ten units at 2 points per unit give 20 points 0.5
        // apart, ending 0.5 short of the target.
        ToMovePoint[static_cast<size_t>(i)] =
            playerPoint + (targetPoint - playerPoint) * static_cast<float>(i) / static_cast<float>(n);
    }
    return n;
}

void MyTools::AddLine(const Line& line) {
    // Open ends are drawn a fixed way out so the plot stays finite.
    auto finite = [](float v) { return std::clamp(v, -100.f, 100.f); };
    if (line.isVertical) {
        linePoint.push_back(
            {platform::Vector2(line.b, finite(line.y1)), platform::Vector2(line.b, finite(line.y2))});
    } else {
        // Clamping x alone lets y go further: y = 2x + 1 without ends is stored from (-100, -199)
        // to (100, 201).
        const float lo = finite(line.x1), hi = finite(line.x2);
        linePoint.push_back(
            {platform::Vector2(lo, line.k * lo + line.b), platform::Vector2(hi, line.k * hi + line.b)});
    }
}

// Converts the stored points in place, so it belongs after the last AddLine; a second call would
// treat screen points as plane points and flip them again.
void MyTools::FitLine() {
    if (linePoint.empty()) return;
    platform::Vector2 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
    for (const auto& pts : linePoint) {
        for (const auto& p : pts) {
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
        }
    }
    // A level or vertical plot has no extent on one axis; the floor keeps the scale's division
    // finite.
    const float width = std::max(hi.x - lo.x, 1e-6f);
    const float height = std::max(hi.y - lo.y, 1e-6f);
    // The smaller ratio fits both axes, and 1.5 leaves a margin. A 10 by 10 box from the origin
    // gets scale 72, so x spans 600..1320 and y = 0 lands at 900, as screen y grows downwards.
    _k = std::min(1920.f / width, 1080.f / height) / 1.5f;
    const platform::Vector2 centre = (lo + hi) * 0.5f;
    _offx = 960.f - centre.x * _k;
    _offy = 540.f - centre.y * _k;
    for (auto& pts : linePoint) {
        for (auto& p : pts) p = {p.x * _k + _offx, 1080.f - (p.y * _k + _offy)};
    }
}

std::vector<PlotLine> MyTools::ShowLine() {
    std::vector<PlotLine> out;
    for (const auto& pts : linePoint) {
        // Points are taken in separate pairs; i + 1 < size() also copes with an empty list, where
        // size() - 1 would wrap round.
        for (size_t i = 0; i + 1 < pts.size(); i += 2)
            out.push_back({pts[i], pts[i + 1], {1.f, 0.f, 0.f, 1.f}});
    }
    return out;
}

// Returns a fixed triangle without reading or changing the collected lines.
std::vector<PlotLine> MyTools::ShowTest() {
    const platform::Vector2 a(900.f, 500.f), b(1020.f, 500.f), c(960.f, 600.f);
    return {{a, b, {1.f, 0.f, 0.f, 1.f}}, {b, c, {1.f, 0.f, 0.f, 1.f}}, {c, a, {1.f, 0.f, 0.f, 1.f}}};
}

void MyTools::ClearLine() {
    linePoint.clear();
}

}  // namespace game
