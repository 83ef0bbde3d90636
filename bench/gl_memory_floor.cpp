// The private memory (RssAnon) of the least a game drawn with GLSL needs from the GL driver:
// a window with the game's own context settings, one shader program and one triangle,
// drawn and presented for a second. The renderer's memory figures are read against it.
//   gl_memory_floor WIDTHxHEIGHT    prints {"rss_anon_mb": N}; exits 1 without a display
#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>

namespace {
double RssAnonMb() {
    std::ifstream status("/proc/self/status");
    std::string key;
    long kb = 0;
    while (status >> key) {
        if (key == "RssAnon:") {
            status >> kb;
            break;
        }
        status.ignore(1 << 16, '\n');
    }
    return static_cast<double>(kb) / 1024.0;
}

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
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "gl_memory_floor: no display (%s)\n", SDL_GetError());
        return 1;
    }
    // As the game's window asks for its context.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_Window* window = SDL_CreateWindow("gl_memory_floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                          SDL_WINDOW_OPENGL);
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    if (!context) {
        std::fprintf(stderr, "gl_memory_floor: no GL 3.3 window (%s)\n", SDL_GetError());
        SDL_Quit();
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
        SDL_GL_SwapWindow(window);
        if (frame % 10 == 9) most = std::max(most, RssAnonMb());
    }
    std::printf("{\"rss_anon_mb\": %.2f}\n", most);
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
