#pragma once
// A layout of `widgets` widgets as a real panel would mix them: a sliced wooden body and, in
// rows of eight cells, sliced buttons with labels, icons from the art set and flat boxes.
#include <string>

namespace testsupport {

inline std::string BigPanelLayout(int widgets) {
    const char* icons[] = {"ui/star_earned", "ui/star_empty", "icons/coin", "icons/money",
                           "bullets/sniper", "flags/05",      "tabs/shop",  "icons/trophy"};
    std::string cells;
    int made = 1;  // the body
    for (int i = 0; made < widgets; ++i) {
        int col = i % 8, row = i / 8;
        std::string pos =
            "[" + std::to_string(-434 + col * 124) + ", " + std::to_string(850 - row * 90) + "]";
        std::string kind;
        switch (i % 4) {
            case 0:
                kind =
                    R"("image": {"sprite": "ui/button_green", "type": "sliced"}, "children": [{"name": "T", "stretch": true, "label": {"text": "Buy )" +
                    std::to_string(i) + R"(", "size": 22, "align": "middleCenter"}}])";
                made += 2;
                break;
            case 1:
                kind = std::string(R"("image": {"sprite": ")") + icons[i % 8] + R"("})";
                made += 1;
                break;
            case 2:
                kind = R"("label": {"text": "Level )" + std::to_string(i) +
                       R"(", "size": 22, "color": "#ffe8b0"})";
                made += 1;
                break;
            default:
                kind = R"("image": {"color": "#20301880"})";
                made += 1;
        }
        if (!cells.empty()) cells += ",\n";
        cells += R"({"name": "C)" + std::to_string(i) + R"(", "position": )" + pos +
                 R"(, "size": [116, 80], )" + kind + "}";
    }
    return R"({"children": [{"name": "Body", "stretch": true, "size": [-40, -40],
        "image": {"sprite": "ui/panel_wood", "type": "sliced"}, "children": [)" +
           cells + "]}]}";
}

}  // namespace testsupport
