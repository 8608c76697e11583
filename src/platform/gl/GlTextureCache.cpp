#include "platform/gl/GlTextureCache.h"

#include <stb/stb_image.h>

#include <filesystem>

#include "platform/io/Paths.h"
#include "platform/log/Log.h"

namespace platform::gl {

namespace {
// Sprite names come from data files: keep them to plain relative names inside the assets folder.
bool SafeName(const std::string& n) {
    if (n.empty() || n.size() > 200 || n.front() == '/' || n.find('\\') != std::string::npos) return false;
    for (const auto& part : std::filesystem::path(n))
        if (part == "..") return false;
    return true;
}
}  // namespace

GlTextureCache::~GlTextureCache() {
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

GLuint GlTextureCache::Get(const std::string& name) {
    if (name.empty()) return White();
    auto it = textures_.find(name);
    if (it != textures_.end()) return it->second;
    GLuint t = Load(name);
    textures_[name] = t;
    return t;
}

GLuint GlTextureCache::Load(const std::string& name) {
    if (!SafeName(name)) {
        Log::Warning("texture '" + name + "': not a plain name inside the assets folder; drawn white");
        return White();
    }
    for (const char* dir : {"/sprites/", "/textures/"}) {
        for (const char* ext : {"", ".png"}) {
            std::string path = Paths::AssetsPath() + dir + name + ext;
            if (!std::filesystem::is_regular_file(path)) continue;
            int w = 0, h = 0, n = 0;
            stbi_set_flip_vertically_on_load(1);  // UV (0,0) is the bottom left, as GL reads it
            unsigned char* px = stbi_load(path.c_str(), &w, &h, &n, 4);
            if (!px) {
                Log::Warning("texture '" + path + "': " + stbi_failure_reason() + "; drawn white");
                return White();
            }
            GLuint t = 0;
            glGenTextures(1, &t);
            glBindTexture(GL_TEXTURE_2D, t);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
            glGenerateMipmap(GL_TEXTURE_2D);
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

}  // namespace platform::gl
