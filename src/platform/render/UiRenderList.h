#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/math/Math.h"
#include "platform/render/TextAnchor.h"

namespace platform {

class RenderTexture;

// Screen rectangle in pixels, origin at the bottom left (like Input's pointer).
struct UiRect {
    float x = 0, y = 0, width = 0, height = 0;
    bool Contains(Vector2 p) const { return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height; }
    static UiRect Intersect(const UiRect& a, const UiRect& b);
};

struct UiVertex {
    Vector2 position;
    Vector2 uv;
    Color color;
};

// What a UI triangle samples: nothing (flat colour), a sprite by name, or a render texture.
struct UiTexture {
    std::string sprite;
    std::shared_ptr<RenderTexture> renderTexture;
    int renderTextureId = 0;  // a render texture by id (RenderTexture::Find), for widgets that keep ids
    int atlasPage = -1;       // a page of the sprite atlas (SpriteAtlas): uvs are on the page
    bool operator==(const UiTexture& o) const {
        return sprite == o.sprite && renderTexture == o.renderTexture &&
               renderTextureId == o.renderTextureId && atlasPage == o.atlasPage;
    }
    bool flat() const { return sprite.empty() && !renderTexture && !renderTextureId && atlasPage < 0; }
};

enum class FillMethod { Horizontal, Vertical, Radial360 };

struct UiCommand {
    enum class Type { Triangles, Text } type = Type::Triangles;
    std::vector<UiVertex> vertices;  // Triangles: a triangle list
    UiTexture texture;
    std::string text;  // Text: UTF-8, laid out inside `rect`; '\n' breaks lines
    float fontSize = 32;
    TextAnchor anchor = TextAnchor::MiddleCenter;
    UiRect rect;
    Color color;
    std::optional<UiRect> clip;  // scissor for list views
};

// The UI of one frame as a list of draw commands in painter's order. Widgets add to it during
// the frame (LateUpdate or a render hook); the backend draws it over the 3D view after the frame.
// The first addition inside a new frame starts the list afresh, so a headless run never piles up.
class UiRenderList {
public:
    static UiRenderList& Current();

    void Clear();
    const std::vector<UiCommand>& commands() const { return commands_; }

    // Clips everything added until the matching pop (nested clips intersect).
    void PushClip(const UiRect& r);
    void PopClip();
    // Multiplies the alpha of everything added until the matching pop (fade groups).
    void PushAlpha(float alpha);
    void PopAlpha();

    void AddRect(const UiRect& r, Color c, const UiTexture& tex = {}, Vector4 uv = {0, 0, 1, 1});
    // A panel whose corners keep their size: `border` is the inset in screen pixels (left,
    // bottom, right, top) and `uvBorder` the same inset as a fraction of the sprite.
    void AddNineSlice(const UiRect& r, Color c, const UiTexture& tex, Vector4 border, Vector4 uvBorder);
    // A partly filled image (bars, cooldown rings). Horizontal fills from the left (or the right
    // when `fromEnd`), vertical from the bottom (or the top), radial clockwise from the top.
    void AddFilled(const UiRect& r, Color c, const UiTexture& tex, FillMethod m, float amount,
                   bool fromEnd = false);
    // Any triangles (a triangle list), e.g. a widget's fill fan mapped onto its corners.
    void AddTriangles(const std::vector<UiVertex>& triangles, const UiTexture& tex = {});
    void AddText(const UiRect& r, std::string text, float fontSize, Color c,
                 TextAnchor anchor = TextAnchor::MiddleCenter);

private:
    UiCommand& Triangles(const UiTexture& tex);
    void Quad(UiCommand& cmd, float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1,
              Color c);
    Color Faded(Color c) const;
    void Touch();  // starts afresh when the frame number moved on

    int frame_ = -1;
    std::vector<UiCommand> commands_;
    std::vector<UiRect> clips_;
    std::vector<float> alphas_;
};

}  // namespace platform
