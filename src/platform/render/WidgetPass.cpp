#include "platform/render/WidgetPass.h"

#include <algorithm>

#include "platform/render/UiRenderList.h"
#include "platform/ui/CombatText.h"
#include "platform/ui/Image.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIDrawList.h"

namespace platform {

namespace {

// A point in unit coordinates of the widget's rectangle, placed on its (possibly rotated) corners.
Vector2 OnCorners(const std::array<Vector3, 4>& c, Vector2 u) {
    Vector3 p = c[0] + (c[3] - c[0]) * u.x + (c[1] - c[0]) * u.y;
    return {p.x, p.y};
}

void Fan(UiRenderList& list, const UIDrawItem& item, const std::vector<Vector2>& fan, Vector4 uvRect,
         const UiTexture& tex) {
    if (fan.size() < 3) return;
    std::vector<UiVertex> tris;
    auto vert = [&](Vector2 u) {
        return UiVertex{
            OnCorners(item.corners, u), {uvRect.x + u.x * uvRect.z, uvRect.y + u.y * uvRect.w}, item.color};
    };
    for (size_t i = 1; i + 1 < fan.size(); ++i) {
        tris.push_back(vert(fan[0]));
        tris.push_back(vert(fan[i]));
        tris.push_back(vert(fan[i + 1]));
    }
    list.AddTriangles(tris, tex);
}

void Label(UiRenderList& list, const UIDrawItem& item, const Text& text) {
    const RectTransform* rt = text.rectTransform();
    if (!rt) return;
    Rect local = rt->rect();
    float heightPx = item.corners[1].y - item.corners[0].y;
    // Pixels per canvas unit: the label's size and line height are in canvas units.
    float k = local.height > 0 ? heightPx / local.height : 1.0f;
    std::vector<std::string> lines = text.Lines();
    if (lines.empty()) return;
    float px = static_cast<float>(text.fontSize) * k;
    float lineH = px * std::max(0.1f, text.lineSpacing);
    float x0 = item.corners[0].x, y0 = item.corners[0].y;
    float w = item.corners[3].x - item.corners[0].x, h = heightPx;
    int a = static_cast<int>(text.alignment), col = a % 3, row = a / 3;
    float block = lineH * static_cast<float>(lines.size());
    float top = row == 0 ? y0 + h : row == 1 ? y0 + (h + block) * 0.5f : y0 + block;
    TextAnchor anchor = col == 0   ? TextAnchor::MiddleLeft
                        : col == 1 ? TextAnchor::MiddleCenter
                                   : TextAnchor::MiddleRight;
    for (size_t i = 0; i < lines.size(); ++i) {
        float lineTop = top - lineH * static_cast<float>(i);
        if (!lines[i].empty())
            list.AddText(UiRect{x0, lineTop - lineH, w, lineH}, lines[i], px, item.color, anchor);
    }
}

}  // namespace

void AppendWidgets(UiRenderList& list) {
    for (const UIDrawItem& item : UIDrawList::Collect()) {
        if (item.worldSpace || !item.graphic) continue;
        if (item.clipped) list.PushClip(UiRect{item.clip.x, item.clip.y, item.clip.width, item.clip.height});
        if (const auto* img = dynamic_cast<const Image*>(item.graphic)) {
            Fan(list, item, img->FillFan(), {0, 0, 1, 1}, UiTexture{img->sprite, nullptr, 0});
        } else if (const auto* raw = dynamic_cast<const RawImage*>(item.graphic)) {
            UiTexture tex;
            tex.renderTextureId = raw->texture;
            tex.sprite = raw->texture ? std::string() : raw->textureName;
            const Rect& uv = raw->uvRect;
            Fan(list, item, {{0, 0}, {0, 1}, {1, 1}, {1, 0}}, {uv.x, uv.y, uv.width, uv.height}, tex);
        } else if (const auto* text = dynamic_cast<const Text*>(item.graphic)) {
            Label(list, item, *text);
        }
        if (item.clipped) list.PopClip();
    }
    // Damage numbers float over everything, the battle screen included.
    CombatText::Append(list);
}

}  // namespace platform
