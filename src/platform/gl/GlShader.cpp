/*
 * Turns a vertex and a fragment source into one linked GL program. Build puts the preamble in
 * front of both, compiles and links them, and reports the first failure as text with the shader's
 * name. The shader objects are released whether or not that worked, so just the program outlives
 * the call.
 */
#include "platform/gl/GlShader.h"

#include <vector>

namespace platform::gl {

namespace {
bool Compile(GLenum kind, const std::string& src, GLuint& out, std::string& error) {
    out = glCreateShader(kind);
    const char* p = src.c_str();
    glShaderSource(out, 1, &p, nullptr);
    glCompileShader(out);
    GLint ok = 0;
    glGetShaderiv(out, GL_COMPILE_STATUS, &ok);
    if (ok) return true;
    GLint len = 0;
    glGetShaderiv(out, GL_INFO_LOG_LENGTH, &len);
    // At least one zeroed char, so data() is a valid empty string when the driver reports no log.
    std::vector<char> log(static_cast<size_t>(len > 0 ? len : 1));
    glGetShaderInfoLog(out, len, nullptr, log.data());
    error = std::string(kind == GL_VERTEX_SHADER ? "vertex: " : "fragment: ") + log.data();
    return false;
}
}  // namespace

std::string GlShader::Preamble() {
#ifdef TRAILSCOPE_GLES
    // GLSL wants #version ahead of any other code, so the sources must not carry their own.
    return "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision highp "
           "sampler2DShadow;\n";
#else
    return "#version 330 core\n";
#endif
}

GlShader::~GlShader() {
    if (program_) glDeleteProgram(program_);
}

bool GlShader::Build(const char* name, const std::string& vertex, const std::string& fragment,
                     std::string& error) {
    GLuint vs = 0, fs = 0;
    std::string err;
    // A failed vertex shader stops the && here and leaves fs at 0 for the cleanup below.
    bool ok = Compile(GL_VERTEX_SHADER, Preamble() + vertex, vs, err) &&
              Compile(GL_FRAGMENT_SHADER, Preamble() + fragment, fs, err);
    if (ok) {
        program_ = glCreateProgram();
        glAttachShader(program_, vs);
        glAttachShader(program_, fs);
        glLinkProgram(program_);
        GLint linked = 0;
        glGetProgramiv(program_, GL_LINK_STATUS, &linked);
        if (!linked) {
            char log[1024] = {0};
            glGetProgramInfoLog(program_, sizeof log, nullptr, log);
            err = std::string("link: ") + log;
            ok = false;
        }
    }
    // Compile hands back an id even on failure, so both are released on either path; GL keeps
    // attached shaders alive until the program goes.
    if (vs) glDeleteShader(vs);
    if (fs) glDeleteShader(fs);
    if (!ok) error = std::string("shader ") + name + ": " + err;
    return ok;
}

}  // namespace platform::gl
