#pragma once
// A linked GLSL program. Needs a current GL context for its whole life.
#include <epoxy/gl.h>

#include <string>

class GlShader {
public:
    // Throws std::runtime_error with the compiler's log when a stage fails.
    GlShader(const std::string& name, const char* vertexSource, const char* fragmentSource);
    ~GlShader();
    GlShader(const GlShader&) = delete;
    GlShader& operator=(const GlShader&) = delete;

    void Use() const { glUseProgram(_program); }
    GLuint Program() const { return _program; }
    // -1 for a uniform the program does not have (setting it is then a no-op).
    GLint Uniform(const char* uniformName) const { return glGetUniformLocation(_program, uniformName); }

private:
    GLuint _program = 0;
};
