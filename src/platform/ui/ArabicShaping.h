#pragma once
#include <string>
#include <string_view>

namespace platform {

// One line of text in the order it is drawn: Arabic letters take their joined forms (Unicode's
// presentation forms, lam-alef ligatures included) and a line holding Arabic runs right to left,
// with runs of Latin letters and digits kept left to right inside it. A line without Arabic comes
// back unchanged. Our glyph renderer draws code points one after another, so this is the shaping
// it does not do itself.
std::string ShapeForDisplay(std::string_view line);

// Whether a text reads right to left: its first letter (digits, spaces and punctuation do not
// count) is Arabic or Hebrew. Such a text starts at the right edge of its box.
bool ReadsRightToLeft(std::string_view text);

}  // namespace platform
