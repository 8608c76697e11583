#pragma once
#include <GL/glew.h>

#include <string>
#include <unordered_map>

namespace platform::gl {

// Textures by name, loaded once from assets/sprites/<name>.png or assets/textures/<name>.png.
// A missing or broken file is logged once and reads as plain white, so the colour still shows.
class GlTextureCache {
public:
    ~GlTextureCache();
    GLuint Get(const std::string& name);
    GLuint White();

private:
    GLuint Load(const std::string& name);
    std::unordered_map<std::string, GLuint> textures_;
    GLuint white_ = 0;
};

}  // namespace platform::gl
