#pragma once

#include <vector>

#include "platform/math/Math.h"

#include "animals/Dir.h"
#include "animals/Line.h"
#include "animals/LineJoinState.h"
#include "animals/Matrix2x2.h"

namespace game {

// One screen-space line of the debug plotter, for the renderer to draw.
struct PlotLine {
    platform::Vector2 from{0.f};
    platform::Vector2 to{0.f};
    platform::Vector4 color{1.f, 0.f, 0.f, 1.f};
};

// Plane geometry behind wander targets. World (x, y, z) maps to the plane point (x, z); bearings are
// degrees from +z towards +x. Path sampling shares `mat` and `position`, so it is not reentrant
// (main thread only).
class MyTools {
public:
    static constexpr float PI = 3.1415927f;
    // The most points one sampled path may take (8 MB of points).
    static constexpr int kMaxPathPoints = 1 << 20;

    static float Bearing(platform::Vector2 v);
    static float ClampAngle(float angle);
    // The cheaper normalisation: one +360 for a negative value, then one -360 for 360 or more.
    static float Wrap(float angle);
    static bool AngleDown(float a, float b);
    static float GetMax(platform::Vector2 enemyPos, platform::Vector2 playerPos, float anglenow,
                        float angleRange, bool inverse);
    static platform::Vector2 GetWanderPosition(Dir dir, int length, float ratio, float angleRange,
                                               platform::Vector2 playerPos, platform::Vector2 enemyPos,
                                               platform::Vector2 enemyDir);

    static LineJoinState LineJoin(const Line& a, const Line& b, platform::Vector2& point,
                                  platform::Vector2& anywaypoint);
    static float PointLineLength(const Line& a, platform::Vector2 point);
    static platform::Vector2 PointLineSymmetry(const Line& a, platform::Vector2 point);

    // Throws platform::GameError("不能为0") when point.x is 0.
    static void GetQuadraticEquation(float k, platform::Vector2 point, float& a, float& b);
    static float GetEquationLength(float a, float b, float step, float kx);
    static void GetNewSpacePosition(float x, float y, float rotateRadius, platform::Vector2 move,
                                    platform::Vector2 nowPointPosition, platform::Vector2& t);
    // Samples a parabola from playerPoint to targetPoint leaving along nowDir (at most 80 degrees off
    // the chord); returns the count. Throws platform::GameError("移动步长不能为0") when the target is
    // the start point, and a GameError when the path needs kMaxPathPoints points or more.
    static int AddPointByQuadradicEquation(platform::Vector2 playerPoint, platform::Vector2 nowDir,
                                           platform::Vector2 targetPoint, int mpf,
                                           std::vector<platform::Vector2>& ToMovePoint);
    // Straight path from playerPoint towards targetPoint (the target itself is not stored).
    static int AddPointByStraightLine(platform::Vector2 playerPoint, platform::Vector2 targetPoint, int mpf,
                                      std::vector<platform::Vector2>& ToMovePoint);

    // Debug plotter: collect lines, fit them into a 1920x1080 screen and hand them to the renderer.
    static void AddLine(const Line& line);
    static void FitLine();
    static std::vector<PlotLine> ShowLine();
    static std::vector<PlotLine> ShowTest();
    static void ClearLine();

    static Matrix2x2 mat;
    static platform::Vector2 position;
    static std::vector<std::vector<platform::Vector2>> linePoint;
    static float _k;
    static float _offx;
    static float _offy;
};

}  // namespace game
