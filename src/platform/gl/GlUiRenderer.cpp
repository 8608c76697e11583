/*
 * Draws a frame's UI command list over the default framebuffer in as few draw calls as the command
 * order allows. Draw first lays out all the text through LayoutText, then walks the commands in
 * order, gathering their vertices in pending_, and calls Flush when the clip or the image texture
 * changes and once at the end. Each vertex carries a mode (0 image, 1 text, 2 flat colour), which
 * lets the three kinds share a draw. Init must have succeeded before Draw, and Flush relies on the
 * GL state that Draw sets.
 */
#include "platform/gl/GlUiRenderer.h"

#include <cmath>
#include <cstddef>

#include "platform/gl/GlSceneRenderer.h"
#include "platform/gl/GlShaderSources.h"  // made from shaders/*.glsl at build time
#include "platform/log/Log.h"
#include "platform/render/RenderTexture.h"

namespace platform::gl {

namespace {
// Decodes one UTF-8 sequence; a broken byte reads as U+FFFD and is skipped, never overrun.
uint32_t NextCodepoint(const std::string& s, size_t& i) {
    // Needs i < s.size(). The lead byte gives the length: E2 82 AC has E2 >> 4 == 14, so three
    // bytes, and builds up 2, 130, 8364 (U+20AC). A stray continuation byte gets length 0.
    auto c = static_cast<unsigned char>(s[i]);
    int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (len == 0 || i + static_cast<size_t>(len) > s.size()) {
        ++i;
        return 0xFFFD;
    }
    uint32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
    for (int k = 1; k < len; ++k) {
        auto cc = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
        if ((cc >> 6) != 2) {
            // Just the lead byte is skipped, so the byte that broke the sequence is decoded again
            // on its own.
            ++i;
            return 0xFFFD;
        }
        cp = (cp << 6) | (cc & 0x3F);
    }
    i += static_cast<size_t>(len);
    return cp;
}
}  // namespace

bool GlUiRenderer::Init(GlTextureCache* textures, const std::vector<std::string>& fontFiles,
                        std::string& error) {
    // Borrowed, not owned: the cache must outlive all drawing done here.
    textures_ = textures;
    if (!shader_.Build("ui", kUiVs, kUiFs, error)) return false;
    std::string fontError;
    // A missing font is not fatal: images and flat colours still draw, text commands are skipped
    // and MeasureText returns 0.
    if (!font_.Load(fontFiles, fontError)) Log::Warning("text will not show: " + fontError);
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glBindVertexArray(vao_);
    // Bound before the attribute calls, because each glVertexAttribPointer stores the current
    // array buffer in the VAO.
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(GlUiVertex),
                          reinterpret_cast<void*>(offsetof(GlUiVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(GlUiVertex),
                          reinterpret_cast<void*>(offsetof(GlUiVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(GlUiVertex),
                          reinterpret_cast<void*>(offsetof(GlUiVertex, color)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, sizeof(GlUiVertex),
                          reinterpret_cast<void*>(offsetof(GlUiVertex, mode)));
    glBindVertexArray(0);
    return true;
}

GlUiRenderer::~GlUiRenderer() {
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (vbo_) glDeleteBuffers(1, &vbo_);
}

// Appends two triangles per visible glyph to `out`, in screen pixels with y going up. Looking up
// glyphs can make the font atlas start over, which is why Draw compares the reset count around
// these calls.
void GlUiRenderer::LayoutText(const UiCommand& cmd, std::vector<UiVertex>& out) {
    if (!font_.loaded()) return;
    float px = cmd.fontSize;
    // Glyph metrics come at the bucket's size and are scaled to the wanted one: 24 px served from
    // a 32 px bucket gives k = 0.75. LineHeight and Ascent take px themselves and need no k.
    float k = px / GlFont::BucketOf(px);
    // Split into lines and measure each, so anchors can align them.
    std::vector<std::vector<uint32_t>> lines(1);
    // Dropping '\r' makes "\r\n" a single break. A trailing '\n' leaves an empty last line, which
    // still counts in the block's height.
    for (size_t i = 0; i < cmd.text.size();) {
        uint32_t cp = NextCodepoint(cmd.text, i);
        if (cp == '\n')
            lines.emplace_back();
        else if (cp != '\r')
            lines.back().push_back(cp);
    }
    std::vector<float> widths;
    for (auto& line : lines) {
        float w = 0;
        for (uint32_t cp : line)
            if (const auto* g = font_.Get(cp, px)) w += g->advance * k;
        widths.push_back(w);
    }
    float lineH = font_.LineHeight(px);
    float blockH = lineH * static_cast<float>(lines.size());
    int a = static_cast<int>(cmd.anchor);
    // Anchors count row by row, left to right: 5 gives col 2, row 1, so right-aligned and
    // vertically centred.
    int col = a % 3, row = a / 3;  // row 0 = upper
    const UiRect& r = cmd.rect;
    // Centred example: y 100, height 50 and a 20 high block give top = 100 + 70 * 0.5 = 135, so
    // the block spans 115 to 135.
    float top = row == 0 ? r.y + r.height : row == 1 ? r.y + (r.height + blockH) * 0.5f : r.y + blockH;
    float baseline = top - font_.Ascent(px);
    for (size_t li = 0; li < lines.size(); ++li, baseline -= lineH) {
        float x = col == 0   ? r.x
                  : col == 1 ? r.x + (r.width - widths[li]) * 0.5f
                             : r.x + r.width - widths[li];
        // The line's start and baseline snap to whole pixels; the advances after that stay
        // fractional, so rounding errors don't add up along the line.
        x = std::round(x);
        float by = std::round(baseline);
        for (uint32_t cp : lines[li]) {
            const auto* g = font_.Get(cp, px);
            if (!g) continue;
            float x0 = x + g->x0 * k, x1 = x + g->x1 * k, y0 = by + g->y0 * k, y1 = by + g->y1 * k;
            // Glyphs without an area, such as a space, add no quad but still move x on.
            if (x1 > x0 && y1 > y0) {
                // v0 is the glyph's top edge in the atlas, so the lower corners take v1.
                UiVertex bl{{x0, y0}, {g->u0, g->v1}, cmd.color}, br{{x1, y0}, {g->u1, g->v1}, cmd.color};
                UiVertex tr{{x1, y1}, {g->u1, g->v0}, cmd.color}, tl{{x0, y1}, {g->u0, g->v0}, cmd.color};
                out.insert(out.end(), {bl, br, tr, bl, tr, tl});
            }
            x += g->advance * k;
        }
    }
}

float GlUiRenderer::MeasureText(std::string_view text, float px) {
    // Written as !(px > 0) so that NaN is turned away along with zero and negative sizes.
    if (!font_.loaded() || !(px > 0)) return 0;
    std::string s(text);
    // Same scale and advances as LayoutText, so a single line measures as wide as it is laid out,
    // before pixel snapping.
    float k = px / GlFont::BucketOf(px), w = 0;
    for (size_t i = 0; i < s.size();) {
        uint32_t cp = NextCodepoint(s, i);
        if (const auto* g = font_.Get(cp, px)) w += g->advance * k;
    }
    return w;
}

// Draws what is pending with one call, then empties it. Expects Draw to have bound the shader,
// vao_ and vbo_.
void GlUiRenderer::Flush(RenderStats& stats) {
    if (pending_.empty()) return;
    if (pendingClip_) {
        glEnable(GL_SCISSOR_TEST);
        const UiRect& c = *pendingClip_;
        glScissor(static_cast<GLint>(std::floor(c.x)), static_cast<GLint>(std::floor(c.y)),
                  static_cast<GLsizei>(std::ceil(c.width)), static_cast<GLsizei>(std::ceil(c.height)));
    } else {
        // Needed after a clipped batch, whose scissor would otherwise cut this one too.
        glDisable(GL_SCISSOR_TEST);
    }
    glActiveTexture(GL_TEXTURE0);
    // Both units are bound right before each draw, since loading a texture while the batch was
    // gathered may have changed the bindings. White stands in when the batch has no image or there
    // is no font.
    glBindTexture(GL_TEXTURE_2D, pendingTex_ ? pendingTex_ : textures_->White());
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, font_.loaded() ? font_.texture() : textures_->White());
    glActiveTexture(GL_TEXTURE0);
    // A fresh store per flush, so earlier draws of the frame keep their own data.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(pending_.size() * sizeof(GlUiVertex)),
                 pending_.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(pending_.size()));
    stats.drawCalls++;
    stats.uiDrawCalls++;
    stats.triangles += static_cast<int>(pending_.size() / 3);
    pending_.clear();
    pendingTex_ = 0;
}

void GlUiRenderer::Draw(const UiRenderList& list, int screenW, int screenH, RenderStats& stats) {
    if (list.commands().empty()) return;
    screenW_ = screenW;
    screenH_ = screenH;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, screenW, screenH);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha has its own factors: a half-transparent pixel over an opaque one gives 0.5 + 1 * 0.5 =
    // 1, where the colour factors would give 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    shader_.Use();
    glUniform2f(shader_.Loc("uScreen"), static_cast<float>(screenW), static_cast<float>(screenH));
    glUniform1i(shader_.Loc("uTex"), 0);
    glUniform1i(shader_.Loc("uFont"), 1);
    glBindVertexArray(vao_);
    // The VAO does not hold the GL_ARRAY_BUFFER binding that glBufferData in Flush writes to, so
    // it is set separately.
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    // Every label of the frame is laid out first: a full glyph atlas starts over, and glyphs laid
    // out before that would draw as garbage. After a start-over the frame's labels go in again.
    const auto& commands = list.commands();
    std::vector<std::vector<UiVertex>> texts(commands.size());
    for (int attempt = 0; attempt < 2 && font_.loaded(); ++attempt) {
        int before = font_.resets();
        for (size_t i = 0; i < commands.size(); ++i)
            if (commands[i].type == UiCommand::Type::Text) {
                // Cleared so that a second pass replaces the quads of the first instead of adding
                // to them.
                texts[i].clear();
                LayoutText(commands[i], texts[i]);
            }
        if (font_.resets() == before) break;
    }
    pendingTex_ = 0;
    pendingClip_.reset();
    for (size_t ci = 0; ci < commands.size(); ++ci) {
        const UiCommand& cmd = commands[ci];
        // Text and flat colours draw with any image texture bound; only a different image
        // texture or a different clip starts a new draw.
        GLuint tex = 0;
        float mode = 2;
        if (cmd.type == UiCommand::Type::Text) {
            if (!font_.loaded()) continue;
            mode = 1;
        } else if (!cmd.texture.flat()) {
            mode = 0;
            tex = textures_->Of(cmd.texture);
        }
        bool sameClip = pendingClip_.has_value() == cmd.clip.has_value() &&
                        (!cmd.clip || (pendingClip_->x == cmd.clip->x && pendingClip_->y == cmd.clip->y &&
                                       pendingClip_->width == cmd.clip->width &&
                                       pendingClip_->height == cmd.clip->height));
        // Images A, flat, text, A, then B under one clip make two draws: the first four share one,
        // and B starts the next. Flat and text have tex 0 and never force a flush by texture.
        if (!sameClip || (tex && pendingTex_ && tex != pendingTex_)) {
            Flush(stats);
            // Set after the flush, because the vertices just drawn belong to the old clip.
            pendingClip_ = cmd.clip;
        }
        // A batch begun by text or flat colour takes on the first image that joins it.
        if (tex) pendingTex_ = tex;
        // texts runs parallel to commands, so ci picks the quads laid out for this very command.
        const auto& v = mode == 1 ? texts[ci] : cmd.vertices;
        pending_.reserve(pending_.size() + v.size());
        for (const UiVertex& u : v) pending_.push_back(GlUiVertex{u.position, u.uv, u.color, mode});
    }
    // The last batch has no following command to push it out.
    Flush(stats);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

}  // namespace platform::gl
