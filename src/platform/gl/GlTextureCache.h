#pragma once
#include "platform/gl/GlApi.h"

#include <string>
#include <unordered_map>
#include <vector>

namespace platform {
struct UiTexture;
}

namespace platform::gl {

// Textures by name, loaded once from assets/sprites/<name>.png or assets/textures/<name>.png.
// A missing or broken file is logged once and reads as plain white, so the colour still shows.
// Sprites of the atlas come as whole pages (AtlasPage).
class GlTextureCache {
public:
    ~GlTextureCache();
    GLuint Get(const std::string& name);
    GLuint White();
    // A page of the sprite atlas, uploaded on first use and again whenever the atlas is rebuilt.
    GLuint AtlasPage(int page);
    // What a UI triangle samples (a sprite, an atlas page, a render texture); white when flat.
    GLuint Of(const UiTexture& t);
    // What the images it holds take on the GPU (mipmaps counted), in bytes.
    size_t Bytes() const;

private:
    GLuint Load(const std::string& name);
    std::unordered_map<std::string, GLuint> textures_;
    GLuint white_ = 0;
    std::vector<GLuint> atlasPages_;
    int atlasGeneration_ = -1;
    size_t atlasBytes_ = 0, textureBytes_ = 0;
};

}  // namespace platform::gl
