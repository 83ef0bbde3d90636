/*
 * Compiles a vertex and a fragment source and links them into a program the object owns. The
 * constructor either leaves a linked program or throws with the driver's log, having first deleted
 * the GL objects it made; the destructor deletes the program.
 */
#include "platform/render/gl_shader.h"

#include <stdexcept>
#include <vector>

namespace {
std::string InfoLog(GLuint object, bool program) {
    GLint length = 0;
    if (program)
        glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    else
        glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    // The reported length counts the closing zero and is 0 when there is no log, so at least one
    // zeroed byte is kept for the string conversion below.
    std::vector<char> log(static_cast<size_t>(length > 1 ? length : 1), '\0');
    if (program)
        glGetProgramInfoLog(object, length, nullptr, log.data());
    else
        glGetShaderInfoLog(object, length, nullptr, log.data());
    return std::string(log.data());
}

GLuint Compile(const std::string& name, GLenum stage, const char* source) {
    const GLuint s = glCreateShader(stage);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        const std::string log = InfoLog(s, false);
        glDeleteShader(s);
        throw std::runtime_error("shader '" + name + "' (" + (stage == GL_VERTEX_SHADER ? "vertex" : "fragment") +
                                 "): " + log);
    }
    return s;
}
}  // namespace

GlShader::GlShader(const std::string& name, const char* vertexSource, const char* fragmentSource) {
    const GLuint vs = Compile(name, GL_VERTEX_SHADER, vertexSource);
    GLuint fs = 0;
    try {
        fs = Compile(name, GL_FRAGMENT_SHADER, fragmentSource);
    } catch (...) {
        // The destructor does not run when a constructor throws, so the vertex shader has to be
        // deleted here.
        glDeleteShader(vs);
        throw;
    }
    _program = glCreateProgram();
    glAttachShader(_program, vs);
    glAttachShader(_program, fs);
    glLinkProgram(_program);
    // Deleting an attached shader only marks it; GL frees it once the program is gone.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(_program, GL_LINK_STATUS, &ok);
    if (!ok) {
        const std::string log = InfoLog(_program, true);
        glDeleteProgram(_program);
        throw std::runtime_error("shader '" + name + "' (link): " + log);
    }
}

GlShader::~GlShader() { glDeleteProgram(_program); }
