#include "platform/render/WidgetPass.h"

#include <algorithm>

#include "platform/render/SpriteAtlas.h"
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
Vector3 OnCorners(const std::array<Vector3, 4>& c, Vector2 u) {
    return c[0] + (c[3] - c[0]) * u.x + (c[1] - c[0]) * u.y;
}

// What an image samples: its atlas page and the sprite's place there ({u, v, width, height} of
// the page), a loose texture by name, or nothing. `frame` is set for atlas sprites.
struct SpriteSource {
    UiTexture texture;
    Vector4 uvRect{0, 0, 1, 1};
    const SpriteFrame* frame = nullptr;
};

SpriteSource SourceOf(const std::string& sprite) {
    SpriteSource s;
    if (sprite.empty()) return s;
    const SpriteFrame* f = SpriteAtlas::Current().Find(sprite);
    if (f && f->page >= 0) {
        s.texture.atlasPage = f->page;
        s.uvRect = {f->uv.x, f->uv.y, f->uv.z - f->uv.x, f->uv.w - f->uv.y};
        s.frame = f;
    } else if (!f) {
        s.texture.sprite = sprite;  // not an atlas sprite: the backend loads the file itself
    }
    return s;  // an atlas sprite that did not decode draws as its colour
}

// Triangles of a widget as unit-square points; `emit` receives (unit point, uv) per vertex.
template <class Emit>
void FanTriangles(const std::vector<Vector2>& fan, Vector4 uvRect, Emit emit) {
    if (fan.size() < 3) return;
    auto uv = [&](Vector2 u) { return Vector2{uvRect.x + u.x * uvRect.z, uvRect.y + u.y * uvRect.w}; };
    for (size_t i = 1; i + 1 < fan.size(); ++i)
        for (Vector2 u : {fan[0], fan[i], fan[i + 1]}) emit(u, uv(u));
}

// Nine quads whose corners keep the sprite's border size (in canvas units) however the
// rectangle stretches; borders wider than the rectangle shrink evenly so corners never overlap.
template <class Emit>
void NineSliceTriangles(Vector2 localSize, const SpriteFrame& f, float unitsPerPixel, Vector4 uvRect,
                        Emit emit) {
    Vector4 b = f.border * unitsPerPixel;
    float sx = localSize.x > 0 ? std::min(1.0f, localSize.x / std::max(1e-3f, b.x + b.z)) : 0;
    float sy = localSize.y > 0 ? std::min(1.0f, localSize.y / std::max(1e-3f, b.y + b.w)) : 0;
    float xs[4] = {0, b.x * sx / localSize.x, 1 - b.z * sx / localSize.x, 1};
    float ys[4] = {0, b.y * sy / localSize.y, 1 - b.w * sy / localSize.y, 1};
    float fw = static_cast<float>(f.width), fh = static_cast<float>(f.height);
    float us[4] = {0, f.border.x / fw, 1 - f.border.z / fw, 1};
    float vs[4] = {0, f.border.y / fh, 1 - f.border.w / fh, 1};
    auto uv = [&](float u, float v) { return Vector2{uvRect.x + u * uvRect.z, uvRect.y + v * uvRect.w}; };
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            if (xs[i + 1] <= xs[i] || ys[j + 1] <= ys[j]) continue;
            Vector2 p00{xs[i], ys[j]}, p10{xs[i + 1], ys[j]}, p11{xs[i + 1], ys[j + 1]},
                p01{xs[i], ys[j + 1]};
            Vector2 t00 = uv(us[i], vs[j]), t10 = uv(us[i + 1], vs[j]), t11 = uv(us[i + 1], vs[j + 1]),
                    t01 = uv(us[i], vs[j + 1]);
            emit(p00, t00), emit(p10, t10), emit(p11, t11);
            emit(p00, t00), emit(p11, t11), emit(p01, t01);
        }
}

// The triangles of one image or raw image, as unit points with uvs; false when it draws nothing.
template <class Emit>
bool GraphicTriangles(const UIDrawItem& item, UiTexture& tex, Emit emit) {
    if (const auto* img = dynamic_cast<const Image*>(item.graphic)) {
        SpriteSource src = SourceOf(img->sprite);
        tex = src.texture;
        const RectTransform* rt = img->rectTransform();
        if (img->type == Image::Type::Sliced && src.frame && src.frame->sliced() && rt) {
            Rect local = rt->rect();
            NineSliceTriangles(local.size(), *src.frame, std::max(0.0f, img->pixelsPerUnitMultiplier),
                               src.uvRect, emit);
        } else {
            FanTriangles(img->FillFan(), src.uvRect, emit);
        }
        return true;
    }
    if (const auto* raw = dynamic_cast<const RawImage*>(item.graphic)) {
        tex.renderTextureId = raw->texture;
        if (!raw->texture) tex = SourceOf(raw->textureName).texture;
        const Rect& uv = raw->uvRect;
        FanTriangles({{0, 0}, {0, 1}, {1, 1}, {1, 0}}, {uv.x, uv.y, uv.width, uv.height}, emit);
        return true;
    }
    return false;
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
    int a = static_cast<int>(text.displayAlignment()), col = a % 3, row = a / 3;
    float block = lineH * static_cast<float>(lines.size());
    float top = row == 0 ? y0 + h : row == 1 ? y0 + (h + block) * 0.5f : y0 + block;
    TextAnchor anchor = col == 0   ? TextAnchor::MiddleLeft
                        : col == 1 ? TextAnchor::MiddleCenter
                                   : TextAnchor::MiddleRight;
    // The shadow fades with the label (a canvas group's alpha reaches both).
    const float shadowAlpha = text.shadow.a * (text.color.a > 0 ? item.color.a / text.color.a : 0.f);
    const float d = std::max(1.f, px * 0.06f);
    for (size_t i = 0; i < lines.size(); ++i) {
        float lineTop = top - lineH * static_cast<float>(i);
        if (lines[i].empty()) continue;
        if (shadowAlpha > 0) {
            Color sc{text.shadow.r, text.shadow.g, text.shadow.b, shadowAlpha};
            list.AddText(UiRect{x0 + d, lineTop - lineH - d, w, lineH}, lines[i], px, sc, anchor);
        }
        list.AddText(UiRect{x0, lineTop - lineH, w, lineH}, lines[i], px, item.color, anchor);
    }
}

}  // namespace

namespace {
void AppendScreenItem(UiRenderList& list, const UIDrawItem& item, std::vector<UiVertex>& tris) {
    if (item.clipped) list.PushClip(UiRect{item.clip.x, item.clip.y, item.clip.width, item.clip.height});
    tris.clear();
    UiTexture tex;
    bool drawn = GraphicTriangles(item, tex, [&](Vector2 u, Vector2 uv) {
        Vector3 p = OnCorners(item.corners, u);
        tris.push_back(UiVertex{{p.x, p.y}, uv, item.color});
    });
    if (drawn)
        list.AddTriangles(tris, tex);
    else if (const auto* text = dynamic_cast<const Text*>(item.graphic))
        Label(list, item, *text);
    if (item.clipped) list.PopClip();
}

void AppendWorldItem(std::vector<WorldUiBatch>& out, const UIDrawItem& item) {
    UiTexture tex;
    std::vector<WorldUiVertex> tris;
    bool drawn = GraphicTriangles(item, tex, [&](Vector2 u, Vector2 uv) {
        tris.push_back(WorldUiVertex{OnCorners(item.corners, u), uv, item.color});
    });
    if (!drawn || tris.empty()) return;  // labels on world canvases are not drawn yet
    if (out.empty() || !(out.back().texture == tex)) out.push_back(WorldUiBatch{tex, {}});
    auto& v = out.back().vertices;
    v.insert(v.end(), tris.begin(), tris.end());
}
}  // namespace

void AppendWidgets(UiRenderList& list) {
    std::vector<UiVertex> tris;
    for (const UIDrawItem& item : UIDrawList::Collect())
        if (!item.worldSpace && item.graphic) AppendScreenItem(list, item, tris);
    // Damage numbers float over everything, the battle screen included.
    CombatText::Append(list);
}

std::vector<WorldUiBatch> CollectWorldWidgets() {
    std::vector<WorldUiBatch> out;
    for (const UIDrawItem& item : UIDrawList::Collect())
        if (item.worldSpace && item.graphic) AppendWorldItem(out, item);
    return out;
}

void AppendAllWidgets(UiRenderList& screen, std::vector<WorldUiBatch>& world) {
    std::vector<UiVertex> tris;
    for (const UIDrawItem& item : UIDrawList::Collect()) {
        if (!item.graphic) continue;
        if (item.worldSpace)
            AppendWorldItem(world, item);
        else
            AppendScreenItem(screen, item, tris);
    }
}

}  // namespace platform
