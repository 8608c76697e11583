#pragma once

#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "animals/Dir.h"
#include "animals/Line.h"
#include "animals/LineJoinState.h"
#include "animals/Matrix2x2.h"

namespace game {

// One screen-space line of the debug plotter, for the renderer to draw.
struct PlotLine {
    glm::vec2 from{0.f};
    glm::vec2 to{0.f};
    glm::vec4 color{1.f, 0.f, 0.f, 1.f};
};

// Plane geometry behind wander targets. World (x, y, z) maps to the plane point (x, z); bearings are
// degrees from +z towards +x. Path sampling shares `mat` and `position`, so it is not reentrant
// (main thread only).
class MyTools {
public:
    static constexpr float PI = 3.1415927f;

    static float Bearing(glm::vec2 v);
    static float ClampAngle(float angle);
    // The cheaper normalisation: one +360 for a negative value, then one -360 for 360 or more.
    static float Wrap(float angle);
    static bool AngleDown(float a, float b);
    static float GetMax(glm::vec2 enemyPos, glm::vec2 playerPos, float anglenow, float angleRange,
                        bool inverse);
    static glm::vec2 GetWanderPosition(Dir dir, int length, float ratio, float angleRange,
                                       glm::vec2 playerPos, glm::vec2 enemyPos, glm::vec2 enemyDir);

    static LineJoinState LineJoin(const Line& a, const Line& b, glm::vec2& point, glm::vec2& anywaypoint);
    static float PointLineLength(const Line& a, glm::vec2 point);
    static glm::vec2 PointLineSymmetry(const Line& a, glm::vec2 point);

    // Throws std::runtime_error("不能为0") when point.x is 0.
    static void GetQuadraticEquation(float k, glm::vec2 point, float& a, float& b);
    static float GetEquationLength(float a, float b, float step, float kx);
    static void GetNewSpacePosition(float x, float y, float rotateRadius, glm::vec2 move,
                                    glm::vec2 nowPointPosition, glm::vec2& t);
    // Samples a parabola from playerPoint to targetPoint leaving along nowDir; returns the count.
    // Throws std::runtime_error("移动步长不能为0") when the target is the start point.
    static int AddPointByQuadradicEquation(glm::vec2 playerPoint, glm::vec2 nowDir, glm::vec2 targetPoint,
                                           int mpf, std::vector<glm::vec2>& ToMovePoint);
    // Straight path from playerPoint towards targetPoint (the target itself is not stored).
    static int AddPointByStraightLine(glm::vec2 playerPoint, glm::vec2 targetPoint, int mpf,
                                      std::vector<glm::vec2>& ToMovePoint);

    // Debug plotter: collect lines, fit them into a 1920x1080 screen and hand them to the renderer.
    static void AddLine(const Line& line);
    static void FitLine();
    static std::vector<PlotLine> ShowLine();
    static std::vector<PlotLine> ShowTest();
    static void ClearLine();

    static Matrix2x2 mat;
    static glm::vec2 position;
    static std::vector<std::vector<glm::vec2>> linePoint;
    static float _k;
    static float _offx;
    static float _offy;
};

}  // namespace game
