/*
 * Multiplies the row-ordered matrix by a column vector, returning a new vector.
 */
#include "animals/Matrix2x2.h"

namespace game {

platform::Vector2 Matrix2x2::operator*(const platform::Vector2& v) const {
    return {v.x * elments[0] + v.y * elments[1], v.x * elments[2] + v.y * elments[3]};
}

}  // namespace game
