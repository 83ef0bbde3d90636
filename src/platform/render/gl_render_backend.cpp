/*
 * Draws a whole frame with GL and reads it back for screenshots. Draw sends DrawFrame straight to
 * the window when the window has enough depth bits, and otherwise to an offscreen target that is
 * then copied over. DrawFrame builds the interface first, draws the scene only if the interface
 * leaves some of it visible, and puts the interface on top. ReadPixels renders again into the
 * offscreen target, which SaveScreenshot encodes. Finish and Pace share one fence that limits how
 * far drawing may run ahead of the GPU.
 */
#include "platform/render/gl_render_backend.h"

#include <stb_image_write.h>

#include <cmath>

#include "platform/engine/atomic_file.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/render/camera.h"
#include "platform/render/gl_blob_shadows.h"
#include "platform/render/gl_font_atlas.h"
#include "platform/render/gl_interface_renderer.h"
#include "platform/render/gl_mesh_cache.h"
#include "platform/render/gl_scene_renderer.h"
#include "platform/render/gl_ui_batch.h"
#include "platform/render/gl_world_quads.h"
#include "platform/render/particle_system.h"
#include "platform/render/render_settings.h"

namespace {
constexpr int PruneEveryFrames = 300;

void AddParticles(const ParticleSystem& system, const Camera& camera, GlWorldQuads& quads) {
    // Spanning each quad with the camera's own right and up axes turns it to face the view.
    const Vector3 right = camera.transform().Right(), up = camera.transform().Up();
    // Confetti (a palette) are little squares tumbling; everything else is a soft puff.
    const bool confetti = !system.palette.empty();
    const auto& particles = system.Particles();
    for (size_t i = 0; i < particles.size(); ++i) {
        const ParticleSystem::Particle& p = particles[i];
        const float half = system.SizeOf(p) * 0.5f;
        if (half <= 0) continue;
        Vector3 u = right * half, v = up * half;
        if (confetti) {
            // The index shifts the phase, so particles born together do not turn in step: at age
            // 0.5, particle 2 is at 3 + 3.4 = 6.4 radians.
            const float a = p.age * 6.0f + static_cast<float>(i) * 1.7f;
            const float c = std::cos(a), s = std::sin(a);
            // Tumbling: the square turns and flattens as it flips.
            u = (right * c + up * s) * half;
            // The factor runs from 0.35 to 1, so a square narrows but does not vanish edge on. At
            // angle 0 it is full width along right and 0.35 of that along up.
            v = (up * c - right * s) * (half * (0.35f + 0.65f * std::fabs(std::sin(a * 0.7f))));
        }
        quads.Add(system.WorldPosition(p), u, v, system.ColorOf(p),
                  confetti ? GlWorldQuads::Shape::Square : GlWorldQuads::Shape::SoftDisc);
    }
}
}  // namespace

// Members are built in the order the class declares them, so the mesh cache, font atlas and
// interface batch must be declared before the members that take references to them.
GlRenderBackend::GlRenderBackend(const std::string& fontPath)
    : _meshes(std::make_unique<GlMeshCache>()),
      _scene(std::make_unique<GlSceneRenderer>(*_meshes)),
      _quads(std::make_unique<GlWorldQuads>()),
      _shadows(std::make_unique<GlBlobShadows>()),
      _font(std::make_unique<GlFontAtlas>(fontPath.empty() ? GlFontAtlas::DefaultFont : fontPath)),
      _interface(std::make_unique<GlUiBatch>()),
      _interfaceBuilder(std::make_unique<GlInterfaceRenderer>(*_font, *_interface)) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    GLint type = GL_NONE, bits = 0;
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &type);
    // Without a depth buffer the size query is an error, so bits stays 0 and frames go offscreen.
    // A 24-bit depth buffer draws direct.
    if (type != GL_NONE)
        glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH, GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE, &bits);
    _direct = bits >= 16;
    // Some drivers refuse the size query on a default framebuffer; that only means offscreen.
    while (glGetError() != GL_NO_ERROR) continue;
}

GlRenderBackend::~GlRenderBackend() {
    // The members free their own GL objects after this body, so the context must stay current
    // until the whole object is gone.
    if (_inFlight) glDeleteSync(_inFlight);
    ReleaseTarget();
}

const std::vector<GlInterfaceRenderer::PlacedLabel>& GlRenderBackend::PlacedLabels() const {
    return _interfaceBuilder->PlacedLabels();
}

void GlRenderBackend::ReleaseTarget() {
    // GL skips names that are 0, so this also runs when no target exists. Zeroing the names and
    // sizes makes EnsureTarget build afresh.
    glDeleteFramebuffers(1, &_fbo);
    glDeleteRenderbuffers(1, &_color);
    glDeleteRenderbuffers(1, &_depth);
    _fbo = _color = _depth = 0;
    _targetWidth = _targetHeight = 0;
}

bool GlRenderBackend::EnsureTarget() {
    if (_width <= 0 || _height <= 0) return false;
    // The target is kept from frame to frame and rebuilt only when the size has changed since it
    // was made.
    if (_fbo && _targetWidth == _width && _targetHeight == _height) return true;
    ReleaseTarget();
    glGenRenderbuffers(1, &_color);
    glBindRenderbuffer(GL_RENDERBUFFER, _color);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, _width, _height);
    glGenRenderbuffers(1, &_depth);
    glBindRenderbuffer(GL_RENDERBUFFER, _depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, _width, _height);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glGenFramebuffers(1, &_fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, _fbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, _color);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, _depth);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        Log::Error("renderer: the offscreen frame target is incomplete");
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        // With the half-made target dropped, the next call tries again from the start instead of
        // taking it for a finished one.
        ReleaseTarget();
        return false;
    }
    _targetWidth = _width;
    _targetHeight = _height;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return true;
}

void GlRenderBackend::Resize(int width, int height) {
    _width = std::max(0, width);
    // An offscreen renderer keeps its old target here; EnsureTarget replaces it on the next frame
    // if the size differs.
    _height = std::max(0, height);
    // A direct renderer keeps no target between screenshots.
    if (_direct || _width == 0 || _height == 0) ReleaseTarget();
}

void GlRenderBackend::Draw() {
    // Counted even when there is nothing to draw, so ReadPixels can tell only that Draw has been
    // called, not that a frame was shown.
    ++_frames;
    if (_width <= 0 || _height <= 0) return;  // no size yet, or minimised
    if (_direct) {
        DrawFrame(0);
    } else if (EnsureTarget()) {
        DrawFrame(_fbo);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, _fbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        // Both sides have the same size, so this copies pixel for pixel. Only colour is needed in
        // the window.
        glBlitFramebuffer(0, 0, _width, _height, 0, 0, _width, _height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    // Runs at frames 300, 600 and so on, so the copy of a dead mesh can linger for a few hundred
    // frames. A frame that returned early above misses its turn.
    if (_frames % PruneEveryFrames == 0) _meshes->Prune();
}

void GlRenderBackend::DrawFrame(GLuint framebuffer) {
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(0, 0, _width, _height);
    glDisable(GL_SCISSOR_TEST);
    // glClear obeys the colour and depth masks and the scissor, so all three are reset first, or
    // leftover state could keep old pixels or depth.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);

    const Camera* camera = Camera::main();
    // With a camera the sky leaves rows of plain void to the clear.
    const Color clear = camera ? GlSceneRenderer::VoidColor() : RenderSettings::skyBottomColor;
    glClearColor(clear.r, clear.g, clear.b, 1);
    // Stencil too, though nothing uses it: a depth clear that must keep the stencil bits beside
    // it costs a software renderer a read and a write per pixel instead of a fill.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);

    // Zeroed here because the scene part below may be skipped, which would otherwise leave the
    // last frame's numbers standing.
    _stats.meshDraws = 0;
    _stats.meshesCulled = 0;
    _stats.worldQuads = 0;
    // The interface first: when a cover hides the whole screen the scene is not drawn at all.
    _interfaceBuilder->Build(camera);
    if (camera && !_interface->CoversScreen()) {
        _list.Refill(camera);
        _scene->Begin(*camera);
        _scene->DrawSky();
        _scene->DrawOpaque(_list);

        _quads->Clear();
        _shadows->Add(_list, *_meshes, *_quads);
        // Shadows and particles share one upload but are drawn at different moments, so each keeps
        // its range. With 12 shadow quads out of 40, the shadows are {0, 12} and the particles
        // {12, 28}.
        const GlWorldQuads::Range shadows{0, _quads->QuadCount()};
        for (const ParticleSystem* p : _list.particles) AddParticles(*p, *camera, *_quads);
        const GlWorldQuads::Range particles{shadows.count, _quads->QuadCount() - shadows.count};
        _quads->Upload();
        const Color fog = RenderSettings::fogColor;
        const float density = RenderSettings::fog ? RenderSettings::fogDensity : 0.0f;

        glEnable(GL_BLEND);
        // Alpha is blended with its own factors, so an opaque pixel stays opaque: a + 1 * (1 - a)
        // is 1.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDisable(GL_CULL_FACE);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        // Shadows are tested against depth but do not write it, so overlapping ones do not cut
        // each other or hide what is drawn later.
        glDepthMask(GL_FALSE);
        glEnable(GL_POLYGON_OFFSET_FILL);
        // Negative offsets pull the shadows slightly towards the viewer, so they do not flicker
        // against a surface at the same depth.
        glPolygonOffset(-1, -2);
        _quads->Draw(shadows, _scene->View(), _scene->Projection(), fog, density);
        glDisable(GL_POLYGON_OFFSET_FILL);
        glDepthMask(GL_TRUE);

        _scene->DrawBlended(_list);

        // Set again in full rather than relying on the state DrawBlended leaves behind. Particles
        // come last in the scene, so they blend over both opaque and blended meshes.
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDisable(GL_CULL_FACE);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDepthMask(GL_FALSE);
        _quads->Draw(particles, _scene->View(), _scene->Projection(), fog, density);
        glDepthMask(GL_TRUE);
        _stats.meshDraws = _scene->DrawCalls();
        _stats.meshesCulled = _scene->Culled();
        _stats.worldQuads = _quads->QuadCount();
    }

    // The texture is asked for only now because Build may have reset or grown the atlas.
    _interface->Draw(_font->Texture());
    _stats.interfaceVertices = _interface->VertexCount();
    _stats.meshesUploaded = _meshes->Uploads();
    _stats.glyphsBaked = _font->GlyphCount();
    glDisable(GL_BLEND);
}

bool GlRenderBackend::ReadPixels(std::vector<unsigned char>& rgba, int& width, int& height) {
    if (_frames == 0 || !EnsureTarget()) return false;
    // Renders the scene anew as it stands now rather than copying the window, so it works the same
    // in direct mode.
    DrawFrame(_fbo);
    width = _width;
    height = _height;
    const size_t row = static_cast<size_t>(width) * 4;
    rgba.resize(row * static_cast<size_t>(height));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, _fbo);
    // Keeps rows exactly width * 4 bytes apart. An alignment of 8 would pad a 3-pixel row from 12
    // bytes to 16 and overrun the buffer.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // GL rows run bottom up.
    std::vector<unsigned char> swap(row);
    // Swaps rows from the outside in. With a height of 5, rows 0 and 4 and then 1 and 3 change
    // places, and the middle row stays.
    for (int y = 0; y < height / 2; ++y) {
        unsigned char* a = rgba.data() + static_cast<size_t>(y) * row;
        unsigned char* b = rgba.data() + static_cast<size_t>(height - 1 - y) * row;
        std::copy(a, a + row, swap.data());
        std::copy(b, b + row, a);
        std::copy(swap.data(), swap.data() + row, b);
    }
    return true;
}

// A software renderer otherwise queues frame after frame and holds on to what each one uses.
void GlRenderBackend::Finish() {
    glFinish();
    // glFinish has already waited for everything the fence stood for. Clearing it lets the next
    // Pace return without waiting.
    if (_inFlight) glDeleteSync(_inFlight);
    _inFlight = nullptr;
}

// Meant to follow a frame's drawing: it marks the end of this frame, then waits for the one
// before, so at most about one frame is still queued on return.
void GlRenderBackend::Pace() {
    GLsync previous = _inFlight;
    _inFlight = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    glFlush();  // starts this frame on the rasteriser's threads
    if (!previous) return;
    // Ten seconds: a frame that takes longer is a driver fault, not something to wait out.
    glClientWaitSync(previous, 0, 10'000'000'000ull);
    // The result of the wait is not looked at, so after a timeout the fence is dropped and drawing
    // goes on.
    glDeleteSync(previous);
}

bool GlRenderBackend::SaveScreenshot(const std::string& path) {
    std::vector<unsigned char> rgba;
    int w = 0, h = 0;
    if (!ReadPixels(rgba, w, h)) return false;
    // Opaque RGB: the frame's alpha channel means nothing on screen.
    std::vector<unsigned char> rgb(static_cast<size_t>(w) * static_cast<size_t>(h) * 3);
    // Pixel 2 takes bytes 8 to 10 of rgba into bytes 6 to 8 of rgb, leaving out its alpha at byte
    // 11.
    for (size_t i = 0, n = static_cast<size_t>(w) * static_cast<size_t>(h); i < n; ++i)
        for (int c = 0; c < 3; ++c) rgb[i * 3 + static_cast<size_t>(c)] = rgba[i * 4 + static_cast<size_t>(c)];
    // Encoded in memory and written whole, so a full disk is a failed screenshot, not a cut-off
    // picture reported as written.
    std::string png;
    // Captures nothing, so it converts to the plain function pointer stb expects; the string
    // arrives through the context argument and grows with each chunk.
    const auto append = [](void* to, void* data, int size) {
        static_cast<std::string*>(to)->append(static_cast<const char*>(data), static_cast<size_t>(size));
    };
    // If encoding fails, the file write is not attempted, so whatever was at the path stays as it
    // was.
    if (!stbi_write_png_to_func(append, &png, w, h, 3, rgb.data(), w * 3) || !WriteFileAtomically(path, png)) {
        Log::Warning("screenshot: could not write " + path);
        return false;
    }
    return true;
}
