// Arabic lines come out joined and in drawing order; other lines are left alone.
#include <gtest/gtest.h>

#include "platform/ui/ArabicShaping.h"

using platform::ShapeForDisplay;

namespace {

TEST(ArabicShaping, LettersJoinLamAlefBecomesOneAndTheLineRunsRightToLeft) {
    struct Case {
        const char* logical;
        const char* drawn;
    } cases[] = {
        {"Hunt 3000", "Hunt 3000"},                    // no Arabic: unchanged
        {"猎人", "猎人"},                              // nor any other script
        {"\u0628", "\uFE8F"},                          // beh alone: isolated
        {"\u0628\u0628\u0628", "\uFE90\uFE92\uFE91"},  // initial, medial, final, drawn right to left
        {"\u0644\u0627", "\uFEFB"},                    // lam-alef ligature
        {"\u0628\u0644\u0627", "\uFEFC\uFE91"},        // a lam-alef joined from before takes its final form
        {"\u062F\u0628", "\uFE8F\uFEA9"},              // dal never joins forward: beh stays isolated
        {"\u0628 12", "12 \uFE8F"},                    // digits keep their order inside the line
    };
    for (const Case& c : cases) EXPECT_EQ(ShapeForDisplay(c.logical), c.drawn) << c.logical;
}

}  // namespace
