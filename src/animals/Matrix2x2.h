#pragma once

#include <array>

#include "platform/math/Math.h"

namespace game {

// A 2x2 matrix stored row by row; used to rotate sampled path points into the plane.
class Matrix2x2 {
public:
    Matrix2x2() = default;
    Matrix2x2(float a, float b, float c, float d) : elments{a, b, c, d} {}

    void Reset(float a, float b, float c, float d) { elments = {a, b, c, d}; }

    float& operator[](int index) { return elments.at(static_cast<size_t>(index)); }
    float operator[](int index) const { return elments.at(static_cast<size_t>(index)); }
    // Rows and columns count from 1, as in the usual matrix notation.
    float& operator()(int row, int column) { return elments.at(Slot(row, column)); }
    float operator()(int row, int column) const { return elments.at(Slot(row, column)); }

    platform::Vector2 operator*(const platform::Vector2& v) const;
    void MulVector(platform::Vector2& v) const { v = *this * v; }

    std::array<float, 4> elments{0.f, 0.f, 0.f, 0.f};

private:
    static size_t Slot(int row, int column) { return static_cast<size_t>((row - 1) * 2 + (column - 1)); }
};

}  // namespace game
