#pragma once
#include "platform/gl/GlApi.h"

#include <string>

namespace platform::gl {

// A linked GL program. Sources are written once in the GLSL ES 3.0 subset; Build() puts the
// right #version line and precision in front for desktop GL 3.3 core or GLES 3.0.
class GlShader {
public:
    GlShader() = default;
    ~GlShader();
    GlShader(const GlShader&) = delete;
    GlShader& operator=(const GlShader&) = delete;

    // False with the compiler's message in `error`.
    bool Build(const char* name, const std::string& vertex, const std::string& fragment, std::string& error);
    void Use() const { glUseProgram(program_); }
    GLint Loc(const char* uniform) const { return glGetUniformLocation(program_, uniform); }
    GLuint id() const { return program_; }

    static std::string Preamble();

private:
    GLuint program_ = 0;
};

}  // namespace platform::gl
