// The private memory (RssAnon) of the least a game drawn with GLSL needs from the GL driver:
// a window with the game's own context settings, one shader program and one triangle,
// drawn and presented for a second. The renderer's memory figures are read against it.
//   gl_memory_floor WIDTHxHEIGHT    prints {"rss_anon_mb": N}; exits 1 without a display, 2 on a bad size
#include <epoxy/gl.h>

#include <algorithm>
#include <cstdio>
#include <memory>

#include "platform/app/app_window.h"
#include "platform/app/display_error.h"
#include "platform/engine/private_memory.h"

namespace {
GLuint Stage(GLenum kind, const char* source) {
    const GLuint s = glCreateShader(kind);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    return s;
}

const char* Vertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
out vec4 vColor;
void main() { vColor = vec4(aPos * 0.5 + 0.5, 1.0); gl_Position = vec4(aPos, 1.0); }
)";
const char* Fragment = R"(#version 330 core
in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor; }
)";
}  // namespace

int main(int argc, char** argv) {
    int width = 0, height = 0, used = 0;
    if (argc != 2 || std::sscanf(argv[1], "%5dx%5d%n", &width, &height, &used) != 2 || argv[1][used] != '\0' || width < 1 ||
        height < 1 || width > 8192 || height > 8192) {
        std::fprintf(stderr, "usage: gl_memory_floor WIDTHxHEIGHT (each 1..8192)\n");
        return 2;
    }
    // The game's own window and context, so the floor is measured on what the game asks for.
    std::unique_ptr<AppWindow> window;
    try {
        AppWindow::Settings settings;
        settings.title = "gl_memory_floor";
        settings.width = width;
        settings.height = height;
        settings.vsync = false;
        window = AppWindow::Open(settings);
    } catch (const DisplayError& e) {
        std::fprintf(stderr, "gl_memory_floor: no window (%s)\n", e.what());
        return 1;
    }
    const GLuint program = glCreateProgram();
    const GLuint vs = Stage(GL_VERTEX_SHADER, Vertex), fs = Stage(GL_FRAGMENT_SHADER, Fragment);
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLuint vao = 0, vbo = 0;
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    glGenBuffers(1, &vbo);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    const float triangle[] = {-1, -1, 0, 1, -1, 0, 0, 1, 0};
    glBufferData(GL_ARRAY_BUFFER, sizeof triangle, triangle, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 0, nullptr);
    glEnable(GL_DEPTH_TEST);
    glUseProgram(program);
    double most = 0;
    for (int frame = 0; frame < 60; ++frame) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        window->Swap();
        if (frame % 10 == 9) most = std::max(most, static_cast<double>(PrivateMemoryKb()) / 1024.0);
    }
    std::printf("{\"rss_anon_mb\": %.2f}\n", most);
    return 0;
}
