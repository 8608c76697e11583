#include "animals/Matrix2x2.h"

namespace game {

glm::vec2 Matrix2x2::operator*(const glm::vec2& v) const {
    return {v.x * elments[0] + v.y * elments[1], v.x * elments[2] + v.y * elments[3]};
}

}  // namespace game
