/*
 * Hands out GL texture ids for names, atlas pages and UI fills, and owns the images it uploads. Of
 * picks the source for a UI texture: an atlas page, a render texture's picture, or a name passed
 * to Get, which calls Load on the first request and keeps the answer. What can't be resolved
 * becomes the shared 1x1 white texture. An upload leaves its texture bound on the active unit, so
 * callers bind what they need after asking for ids.
 */
#include "platform/gl/GlTextureCache.h"

#include <stb/stb_image.h>

#include <filesystem>

#include "platform/gl/GlSceneRenderer.h"
#include "platform/io/Paths.h"
#include "platform/log/Log.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/SpriteAtlas.h"
#include "platform/render/UiRenderList.h"

namespace platform::gl {

namespace {
// Sprite names come from data files: keep them to plain relative names inside the assets folder.
bool SafeName(const std::string& n) {
    // The empty test comes first because front() on an empty string is undefined.
    if (n.empty() || n.size() > 200 || n.front() == '/' || n.find('\\') != std::string::npos) return false;
    // Compared part by part, so "a/../b" is refused while "a..b" passes.
    for (const auto& part : std::filesystem::path(n))
        if (part == "..") return false;
    return true;
}
}  // namespace

GlTextureCache::~GlTextureCache() {
    if (!atlasPages_.empty()) glDeleteTextures(static_cast<GLsizei>(atlasPages_.size()), atlasPages_.data());
    // Names that failed to load are stored with the white id, perhaps several times, so it is
    // skipped here and deleted once below.
    for (auto& [n, t] : textures_)
        if (t != white_) glDeleteTextures(1, &t);
    if (white_) glDeleteTextures(1, &white_);
}

GLuint GlTextureCache::White() {
    if (!white_) {
        const unsigned char px[4] = {255, 255, 255, 255};
        glGenTextures(1, &white_);
        glBindTexture(GL_TEXTURE_2D, white_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    }
    return white_;
}

GLuint GlTextureCache::AtlasPage(int page) {
    SpriteAtlas& atlas = SpriteAtlas::Current();
    const auto& pages = atlas.pages();
    // atlasGeneration_ starts at -1 and then holds the generation last uploaded. A difference
    // replaces all pages at once, so page ids returned earlier are dead after a rebuild and must
    // not be kept.
    if (atlas.generation() != atlasGeneration_) {
        if (!atlasPages_.empty())
            glDeleteTextures(static_cast<GLsizei>(atlasPages_.size()), atlasPages_.data());
        atlasPages_.assign(pages.size(), 0);
        if (!pages.empty()) glGenTextures(static_cast<GLsizei>(pages.size()), atlasPages_.data());
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        // Counted afresh because the old pages are gone; a 1024 x 1024 page adds 4194304 * 21 / 16
        // = 5505024 bytes.
        atlasBytes_ = 0;
        for (size_t i = 0; i < pages.size(); ++i) {
            glBindTexture(GL_TEXTURE_2D, atlasPages_[i]);
            // Four bytes a pixel and two mipmap levels below (a quarter and a sixteenth more).
            atlasBytes_ +=
                static_cast<size_t>(pages[i].width) * static_cast<size_t>(pages[i].height) * 4 * 21 / 16;
            // Row 0 of the page (its top) goes to v = 0: the sprites' uvs count v from there.
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, pages[i].width, pages[i].height, 0, GL_RGBA,
                         GL_UNSIGNED_BYTE, pages[i].rgba.data());
            glGenerateMipmap(GL_TEXTURE_2D);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 2);  // the padding covers two halvings
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        }
        atlasGeneration_ = atlas.generation();
    }
    // Checked after the upload, since a rebuild can change the number of pages.
    if (page < 0 || static_cast<size_t>(page) >= atlasPages_.size()) return White();
    return atlasPages_[static_cast<size_t>(page)];
}

GLuint GlTextureCache::Of(const UiTexture& t) {
    if (t.atlasPage >= 0) return AtlasPage(t.atlasPage);
    if (t.renderTexture || t.renderTextureId) {
        const RenderTexture* rt =
            t.renderTexture ? t.renderTexture.get() : RenderTexture::Find(t.renderTextureId);
        // White covers both an id that Find does not know and a render texture whose camera has
        // not rendered yet.
        GLuint tex = rt ? GlSceneRenderer::ColorTextureOf(*rt) : 0;
        return tex ? tex : White();
    }
    return Get(t.sprite);
}

GLuint GlTextureCache::Get(const std::string& name) {
    if (name.empty()) return White();
    auto it = textures_.find(name);
    if (it != textures_.end()) return it->second;
    GLuint t = Load(name);
    // Failures are stored too; otherwise a missing file would be searched for and logged on each
    // request.
    textures_[name] = t;
    return t;
}

GLuint GlTextureCache::Load(const std::string& name) {
    if (!SafeName(name)) {
        Log::Warning("texture '" + name + "': not a plain name inside the assets folder; drawn white");
        return White();
    }
    // The first file found wins: "tree" tries sprites/tree, sprites/tree.png, then the same two
    // under textures.
    for (const char* dir : {"/sprites/", "/textures/"}) {
        for (const char* ext : {"", ".png"}) {
            std::string path = Paths::AssetsPath() + dir + name + ext;
            if (!std::filesystem::is_regular_file(path)) continue;
            int w = 0, h = 0, n = 0;
            // stb keeps this flag outside the call, so it is set before each load. Atlas pages go
            // up unflipped instead.
            stbi_set_flip_vertically_on_load(1);  // UV (0,0) is the bottom left, as GL reads it
            // The 4 asks for RGBA whatever the file holds, matching the upload below; n just
            // receives the file's own channel count.
            unsigned char* px = stbi_load(path.c_str(), &w, &h, &n, 4);
            if (!px) {
                // A file that exists but can't be decoded ends the search; the later places are
                // not tried.
                Log::Warning("texture '" + path + "': " + stbi_failure_reason() + "; drawn white");
                return White();
            }
            GLuint t = 0;
            glGenTextures(1, &t);
            glBindTexture(GL_TEXTURE_2D, t);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
            glGenerateMipmap(GL_TEXTURE_2D);
            // A full mipmap chain adds about a third: 256 x 256 counts 262144 * 4 / 3 = 349525
            // bytes.
            textureBytes_ += static_cast<size_t>(w) * static_cast<size_t>(h) * 4 * 4 / 3;  // with its mipmaps
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            stbi_image_free(px);
            return t;
        }
    }
    Log::Warning("texture '" + name + "': no such file under assets/sprites or assets/textures; drawn white");
    return White();
}

size_t GlTextureCache::Bytes() const { return atlasBytes_ + textureBytes_ + (white_ ? 4 : 0); }

}  // namespace platform::gl
