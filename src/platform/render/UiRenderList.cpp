/*
 * Builds the UI as an ordered command list. Each Add call applies the current fade and appends
 * triangles or a text command carrying the current clip. Triangles() chooses the command to extend
 * and Quad() writes corners into it. The clip and alpha stacks hold already combined values, so
 * only their top entries are read. Pushes and Add calls run Touch() first, because it may empty
 * the list and both stacks.
 */
#include "platform/render/UiRenderList.h"

#include <algorithm>
#include <cmath>

#include "platform/time/Time.h"

namespace platform {

// Rectangles that do not meet give size 0, never a negative one: spans 0..10 and 20..30 give x0 =
// 20, x1 = 10 and width 0.
UiRect UiRect::Intersect(const UiRect& a, const UiRect& b) {
    float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    float x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
    return UiRect{x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

UiRenderList& UiRenderList::Current() {
    static UiRenderList list;
    return list;
}

// frame_ stays as it is, so later additions in the same frame append instead of clearing again.
void UiRenderList::Clear() {
    commands_.clear();
    clips_.clear();
    alphas_.clear();
}

void UiRenderList::Touch() {
    // Only additions made inside a frame start a new list: the backend adds the widgets after
    // the frame has ended (its counter already moved on) and clears the list once drawn.
    if (!Time::inFrame()) return;
    int f = Time::frameCount();
    if (f != frame_) {
        // This also discards pushes left open in the previous frame, so they cannot clip or fade
        // the new one.
        Clear();
        frame_ = f;
    }
}

void UiRenderList::PushClip(const UiRect& r) {
    Touch();
    // Stored already intersected, so a pop brings back the outer clip without recomputing it.
    clips_.push_back(clips_.empty() ? r : UiRect::Intersect(clips_.back(), r));
}
void UiRenderList::PopClip() {
    if (!clips_.empty()) clips_.pop_back();
}
void UiRenderList::PushAlpha(float a) {
    Touch();
    float base = alphas_.empty() ? 1.0f : alphas_.back();
    // Nested fades multiply: 0.5 inside 0.5 stores 0.25.
    alphas_.push_back(base * Mathf::Clamp01(a));
}
void UiRenderList::PopAlpha() {
    if (!alphas_.empty()) alphas_.pop_back();
}

Color UiRenderList::Faded(Color c) const {
    if (!alphas_.empty()) c.a *= alphas_.back();
    return c;
}

// The returned reference points into commands_, so it holds only until another command is added;
// finish writing vertices before that.
UiCommand& UiRenderList::Triangles(const UiTexture& tex) {
    std::optional<UiRect> clip;
    if (!clips_.empty()) clip = clips_.back();
    // Consecutive triangles with the same texture and clip go into one command (one draw).
    if (!commands_.empty()) {
        UiCommand& last = commands_.back();
        bool sameClip = last.clip.has_value() == clip.has_value() &&
                        (!clip || (last.clip->x == clip->x && last.clip->y == clip->y &&
                                   last.clip->width == clip->width && last.clip->height == clip->height));
        // Only the last command is a candidate: joining an earlier one would draw these triangles
        // beneath whatever was added in between.
        if (last.type == UiCommand::Type::Triangles && last.texture == tex && sameClip) return last;
    }
    UiCommand cmd;
    cmd.texture = tex;
    cmd.clip = clip;
    commands_.push_back(std::move(cmd));
    return commands_.back();
}

void UiRenderList::Quad(UiCommand& cmd, float x0, float y0, float x1, float y1, float u0, float v0, float u1,
                        float v1, Color c) {
    // Nine-slice cells with a zero border arrive here without area and add no vertices.
    if (x1 <= x0 || y1 <= y0) return;
    UiVertex a{{x0, y0}, {u0, v0}, c}, b{{x1, y0}, {u1, v0}, c}, d{{x1, y1}, {u1, v1}, c},
        e{{x0, y1}, {u0, v1}, c};
    cmd.vertices.insert(cmd.vertices.end(), {a, b, d, a, d, e});
}

void UiRenderList::AddRect(const UiRect& r, Color c, const UiTexture& tex, Vector4 uv) {
    Touch();
    c = Faded(c);
    // Leaving before Triangles() keeps an invisible rectangle from adding an empty command.
    if (c.a <= 0.0f || r.width <= 0 || r.height <= 0) return;
    Quad(Triangles(tex), r.x, r.y, r.x + r.width, r.y + r.height, uv.x, uv.y, uv.z, uv.w, c);
}

void UiRenderList::AddNineSlice(const UiRect& r, Color c, const UiTexture& tex, Vector4 border,
                                Vector4 uvBorder) {
    Touch();
    c = Faded(c);
    if (c.a <= 0.0f || r.width <= 0 || r.height <= 0) return;
    // Borders wider than the rectangle shrink evenly so the corners never overlap.
    float sx = std::min(1.0f, r.width / std::max(1e-3f, border.x + border.z));
    float sy = std::min(1.0f, r.height / std::max(1e-3f, border.y + border.w));
    // With width 30 and side borders of 20 each, sx is 30 / 40 = 0.75. Both borders become 15
    // wide, and the middle column closes up.
    float xs[4] = {r.x, r.x + border.x * sx, r.x + r.width - border.z * sx, r.x + r.width};
    float ys[4] = {r.y, r.y + border.y * sy, r.y + r.height - border.w * sy, r.y + r.height};
    // Texture insets are not scaled by sx and sy, so a shrunken corner still shows its whole piece
    // of the sprite.
    float us[4] = {0, uvBorder.x, 1 - uvBorder.z, 1};
    float vs[4] = {0, uvBorder.y, 1 - uvBorder.w, 1};
    UiCommand& cmd = Triangles(tex);
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i)
            Quad(cmd, xs[i], ys[j], xs[i + 1], ys[j + 1], us[i], vs[j], us[i + 1], vs[j + 1], c);
}

void UiRenderList::AddFilled(const UiRect& r, Color c, const UiTexture& tex, FillMethod m, float amount,
                             bool fromEnd) {
    Touch();
    // A NaN or infinite amount counts as empty.
    amount = std::isfinite(amount) ? Mathf::Clamp01(amount) : 0.0f;
    c = Faded(c);
    if (amount <= 0.0f || c.a <= 0.0f || r.width <= 0 || r.height <= 0) return;
    UiCommand& cmd = Triangles(tex);
    if (m == FillMethod::Horizontal) {
        // The uvs are cut by the same share as the rectangle, so the image is cropped, not
        // squeezed. Width 200 at 0.25 from the end draws the last 50 pixels with u from 0.75 to 1.
        float w = r.width * amount;
        if (fromEnd)
            Quad(cmd, r.x + r.width - w, r.y, r.x + r.width, r.y + r.height, 1 - amount, 0, 1, 1, c);
        else
            Quad(cmd, r.x, r.y, r.x + w, r.y + r.height, 0, 0, amount, 1, c);
        return;
    }
    if (m == FillMethod::Vertical) {
        float h = r.height * amount;
        if (fromEnd)
            Quad(cmd, r.x, r.y + r.height - h, r.x + r.width, r.y + r.height, 0, 1 - amount, 1, 1, c);
        else
            Quad(cmd, r.x, r.y, r.x + r.width, r.y + h, 0, 0, 1, amount, c);
        return;
    }
    // Radial: a fan from the centre, clockwise from twelve o'clock, its rim on the rectangle.
    Vector2 centre{r.x + r.width * 0.5f, r.y + r.height * 0.5f};
    // Takes a fraction of a full turn. Sine gives x and cosine y, so 0 points up and 0.25 right.
    // At 0.125 both are about 0.707, k is about 1.414, and the point lands on the top right
    // corner, uv (1, 1).
    auto rim = [&](float t) {
        float a = t * 2.0f * Mathf::PI;
        Vector2 d{std::sin(a), std::cos(a)};
        float k = 1.0f / std::max(std::fabs(d.x), std::fabs(d.y));  // out to the square's edge
        Vector2 uv{0.5f + 0.5f * d.x * k, 0.5f + 0.5f * d.y * k};
        return UiVertex{{r.x + uv.x * r.width, r.y + uv.y * r.height}, uv, c};
    };
    // A full turn takes 48 steps and smaller amounts proportionally fewer: 0.3 gives ceil(14.4) =
    // 15 steps of 0.02 turn each.
    const int steps = std::max(1, static_cast<int>(std::ceil(amount * 48)));
    UiVertex mid{centre, {0.5f, 0.5f}, c};
    for (int i = 0; i < steps; ++i) {
        float t0 = amount * i / steps, t1 = amount * (i + 1) / steps;
        cmd.vertices.insert(cmd.vertices.end(), {mid, rim(t0), rim(t1)});
    }
}

void UiRenderList::AddTriangles(const std::vector<UiVertex>& triangles, const UiTexture& tex) {
    Touch();
    if (triangles.size() < 3) return;
    UiCommand& cmd = Triangles(tex);
    // Leftover vertices that do not complete a triangle are dropped: 8 become 6. A partial one
    // would shift the grouping of everything appended later to the same command.
    size_t n = triangles.size() - triangles.size() % 3;
    for (size_t i = 0; i < n; ++i)
        cmd.vertices.push_back(UiVertex{triangles[i].position, triangles[i].uv, Faded(triangles[i].color)});
}

void UiRenderList::AddText(const UiRect& r, std::string text, float fontSize, Color c, TextAnchor anchor) {
    Touch();
    c = Faded(c);
    // Written as a negated comparison so that a NaN font size is rejected too.
    if (c.a <= 0.0f || text.empty() || !(fontSize > 0)) return;
    UiCommand cmd;
    cmd.type = UiCommand::Type::Text;
    cmd.text = std::move(text);
    cmd.fontSize = std::min(fontSize, 512.0f);
    cmd.anchor = anchor;
    cmd.rect = r;
    cmd.color = c;
    if (!clips_.empty()) cmd.clip = clips_.back();
    // Text always gets its own command, which ends the current triangle batch, so triangles added
    // later are drawn over it.
    commands_.push_back(std::move(cmd));
}

}  // namespace platform
