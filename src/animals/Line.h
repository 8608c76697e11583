#pragma once

#include <limits>
#include <string>
#include <string_view>

namespace game {

// A straight line, ray or segment in the ground plane, written and read as an equation text:
//   "y=c", "x=c", "y=kx+b", each optionally followed by an interval "(lo,hi)", "[lo,hi]",
//   "(lo,hi]" or "[lo,hi)" where "-*" / "*" stand for an infinite end.
// A non-vertical line keeps its extent in x1..x2, a vertical one (x = b) in y1..y2.
class Line {
public:
    // Throws std::invalid_argument naming the piece that is not a number.
    explicit Line(std::string_view equationstr);

    // Writes the line back in the grammar above (blanks are allowed there), numbers in plain
    // decimal notation so the text always reads back.
    std::string ToString() const;

    static constexpr float inf = std::numeric_limits<float>::infinity();

    bool stright_line = false;
    bool ray = false;
    bool isVertical = false;
    float x1 = -inf;
    float x2 = inf;
    bool x1equal = false;
    bool x2equal = false;
    float y1 = -inf;
    float y2 = inf;
    bool y1equal = false;
    bool y2equal = false;
    float k = 0.f;
    float b = 0.f;

    // Plain decimal text of a number: shortest form that reads back exactly.
    static std::string Number(float v);
    // Fixed six-decimal text ("0.000000"), used where lines are built from computed values.
    static std::string Number6(float v);
};

}  // namespace game
