/*
 * Lines up the active children of a rectangle in a row or column by writing their anchors, sizes
 * and positions. SetLayout picks the children, finds their sizes along the main axis, deals with
 * missing or leftover space, then places them with a moving cursor. Index 0 stands for x and 1 for
 * y throughout, so the same code serves both directions.
 */
#include "platform/ui/LayoutGroup.h"

#include <algorithm>
#include <vector>

#include "platform/scene/GameObject.h"
#include "platform/ui/LayoutElement.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIKind.h"

namespace platform {

LayoutGroup::LayoutGroup() { UIKinds::Add(this, UIKind::LayoutGroup); }
LayoutGroup::~LayoutGroup() { UIKinds::Remove(this); }

// A wish of 0 counts as set; only negative values, or a disabled or absent LayoutElement, fall
// back to the current rectangle.
float LayoutGroup::PreferredSize(RectTransform& rt, int axis) {
    if (auto* le = rt.GetComponent<LayoutElement>(); le && le->enabled()) {
        float p = axis == 0 ? le->preferredWidth : le->preferredHeight;
        if (p >= 0) return p;
    }
    return std::max(0.0f, rt.rect().size()[axis]);
}

namespace {
// Fraction along an axis that the alignment puts leftover space before the children.
float AlignFraction(TextAnchor a, int axis) {
    // Needs the nine anchors numbered row by row from 0. MiddleRight is then 5: 5 % 3 = 2 gives
    // 1.0 across, 5 / 3 = 1 gives 0.5 down.
    int i = static_cast<int>(a);
    if (axis == 0) return static_cast<float>(i % 3) * 0.5f;  // left, centre, right
    return static_cast<float>(i / 3) * 0.5f;                 // upper, middle, lower (from the top)
}
}  // namespace

void LayoutGroup::SetLayout() {
    auto* own = GetComponent<RectTransform>();
    if (!own) return;
    std::vector<RectTransform*> kids;
    for (int i = 0; i < transform().childCount(); ++i) {
        GameObject* c = transform().GetChild(i)->gameObject();
        if (!c->activeSelf()) continue;
        auto* rt = RectTransform::Of(c);
        if (!rt) continue;
        if (auto* le = c->GetComponent<LayoutElement>(); le && le->enabled() && le->ignoreLayout) continue;
        kids.push_back(rt);
    }
    // Also keeps the unsigned size() - 1 below from wrapping round.
    if (kids.empty()) return;

    const int main = isVertical() ? 1 : 0, cross = 1 - main;
    const bool controlMain = main == 0 ? childControlWidth : childControlHeight;
    const bool controlCross = cross == 0 ? childControlWidth : childControlHeight;
    const bool expandMain = main == 0 ? childForceExpandWidth : childForceExpandHeight;
    const bool expandCross = cross == 0 ? childForceExpandWidth : childForceExpandHeight;
    const Vector2 size = own->rect().size();
    const float padMainStart = main == 0 ? padding.left : padding.top;
    // Despite the names, padMain is the horizontal sum and padCross the vertical one in both
    // directions; the lines below choose by axis.
    const float padMain = padding.left + padding.right, padCross = padding.top + padding.bottom;
    const float padCrossStart = cross == 0 ? padding.left : padding.top;
    const float availMain = std::max(0.0f, size[main] - (main == 0 ? padMain : padCross));
    const float availCross = std::max(0.0f, size[cross] - (cross == 0 ? padMain : padCross));

    std::vector<float> mainSizes;
    float total = spacing * static_cast<float>(kids.size() - 1);
    for (auto* rt : kids) {
        float s = controlMain ? PreferredSize(*rt, main) : std::max(0.0f, rt->rect().size()[main]);
        mainSizes.push_back(s);
        total += s;
    }
    // Take three children of 100 with spacing 10, so total is 320. With 220 available, k = 200 /
    // 300 and each gets about 66.7. With 380, expanding gives each 120; otherwise centring starts
    // the row 30 in.
    float extra = availMain - total;
    float lead = 0;
    if (extra < 0 && controlMain && total > 0) {
        // More asked for than there is room: sized children give way in proportion to what
        // they asked, so the row never runs past its own edges.
        const float gaps = spacing * static_cast<float>(kids.size() - 1);
        const float sized = total - gaps;
        const float k = sized > 0 ? std::max(0.0f, availMain - gaps) / sized : 0.0f;
        for (auto& s : mainSizes) s *= k;
    } else if (extra > 0 && expandMain && controlMain) {
        for (auto& s : mainSizes) s += extra / static_cast<float>(kids.size());
    } else if (extra > 0) {
        lead = extra * AlignFraction(childAlignment, main);
    }

    float cursor = padMainStart + lead;
    for (size_t i = 0; i < kids.size(); ++i) {
        RectTransform* rt = kids[i];
        float crossSize = std::max(0.0f, rt->rect().size()[cross]);
        if (controlCross) crossSize = expandCross ? availCross : std::min(availCross, PreferredSize(*rt, cross));
        // Negative when an uncontrolled child is larger than the room: 140 in 100, centred, starts
        // 20 before the padded area.
        float crossLead = padCrossStart + (availCross - crossSize) * AlignFraction(childAlignment, cross);
        // Anchor every child to the group's upper-left corner and place it from there.
        Vector2 pivot = rt->pivot();
        rt->SetAnchors({0, 1}, {0, 1});
        Vector2 sd = rt->sizeDelta();
        sd[main] = mainSizes[i];
        sd[cross] = crossSize;
        rt->SetSizeDelta(sd);
        Vector2 pos;
        float mainStart = cursor, crossStart = crossLead;
        float x = main == 0 ? mainStart : crossStart;
        float y = main == 1 ? mainStart : crossStart;
        float w = sd.x, h = sd.y;
        pos.x = x + w * pivot.x;
        // Layout runs downwards but positions grow upwards, hence the sign. With y 10, height 40
        // and pivot 0.5 the result is -30.
        pos.y = -(y + h * (1 - pivot.y));
        rt->SetAnchoredPosition(pos);
        cursor += mainSizes[i] + spacing;
    }
}

}  // namespace platform
