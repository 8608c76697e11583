#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>
#include "platform/render/TextAnchor.h"

#include "platform/ui/Graphic.h"

namespace platform {

// A label: UTF-8 text, font, size, colour, alignment and wrapping inside its rectangle.
class Text : public Graphic {
public:
    enum class Overflow { Wrap, Overflow };

    std::string text;
    int textId = 0;    // the translated text it was built from ("textId" in a layout); 0: none
    std::string font;  // font resource name; empty: the default font
    int fontSize = 30;
    float lineSpacing = 1;
    TextAnchor alignment = TextAnchor::UpperLeft;
    Overflow horizontalOverflow = Overflow::Wrap;
    bool richText = false;
    // A copy of the text drawn first, a little right of and below it, in this colour (alpha 0:
    // none), so a light label stays readable over a light sky or snow.
    Color shadow{0, 0, 0, 0};

    Text() { raycastTarget = false; }

    // Lines as laid out in the current rectangle width (wrapped at spaces, else at characters
    // when a word alone is too wide; explicit line breaks kept).
    std::vector<std::string> Lines() const;
    // Where the text is drawn: `alignment`, with left turned to right for a text that reads
    // right to left (Arabic), so a label starts at the edge its language starts from.
    TextAnchor displayAlignment() const;
    float preferredWidth() const;   // widest line, unwrapped
    float preferredHeight() const;  // lines x line height, wrapped in the current width

    // Text measurement; the renderer installs one backed by its font. The default estimate is
    // half the font size per character.
    using Measure = std::function<float(std::string_view text, const std::string& font, int fontSize)>;
    static void SetMeasure(Measure m);
    static float MeasureWidth(std::string_view s, const std::string& font, int fontSize);
};

}  // namespace platform
