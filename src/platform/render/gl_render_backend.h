#pragma once
// Draws frames with OpenGL 3.3 core into the context current when it is made; it never makes
// a window or a context itself. The app makes the context current, constructs this, installs
// it, calls Resize with the drawable size in pixels and Draw once per frame before swapping.
// Frames go straight into the default framebuffer when it has a depth buffer (copying
// costs a software rasteriser more than a whole pass), else through an offscreen target.
// SaveScreenshot and ReadPixels draw the current scene once more offscreen and read that,
// so they work whenever they are called, swap or no swap.
//
// Order of a frame: opaque meshes, contact shadows under the wheels, the sky behind them,
// blended meshes far to near, particles, world-space labels, then the canvases.
#include <epoxy/gl.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/render/gl_interface_renderer.h"
#include "platform/render/render_backend.h"
#include "platform/render/render_list.h"

class GlBlobShadows;
class GlFontAtlas;
class GlInterfaceRenderer;
class GlMeshCache;
class GlSceneRenderer;
class GlUiBatch;
class GlWorldQuads;

class GlRenderBackend : public RenderBackend {
public:
    struct Stats {
        int meshDraws = 0;     // mesh and sky draw calls of the last frame
        int meshesCulled = 0;  // meshes of the last frame wholly out of view, not drawn
        int interfaceVertices = 0;
        int worldQuads = 0;      // particles and shadows
        int meshesUploaded = 0;  // since the backend was made
        int glyphsBaked = 0;     // in the atlas now
    };

    // Needs a current GL 3.3 core context; throws std::runtime_error when a shader fails.
    explicit GlRenderBackend(const std::string& fontPath = "");
    ~GlRenderBackend() override;

    void Draw() override;
    void Resize(int width, int height) override;
    bool SaveScreenshot(const std::string& path) override;
    void Finish() override;
    void Pace() override;

    // The frame as Draw makes it, drawn offscreen: RGBA, rows from the top; false before the
    // first Draw or without a size.
    bool ReadPixels(std::vector<unsigned char>& rgba, int& width, int& height);
    // Whether Draw goes straight to the default framebuffer.
    bool DrawsDirect() const { return _direct; }
    const Stats& LastFrameStats() const { return _stats; }
    // The placed world labels of the last frame (name tags and the like), in pixels.
    const std::vector<GlInterfaceRenderer::PlacedLabel>& PlacedLabels() const;
    int Width() const { return _width; }
    int Height() const { return _height; }

private:
    void DrawFrame(GLuint framebuffer);
    bool EnsureTarget();
    void ReleaseTarget();

    std::unique_ptr<GlMeshCache> _meshes;
    std::unique_ptr<GlSceneRenderer> _scene;
    std::unique_ptr<GlWorldQuads> _quads;
    std::unique_ptr<GlBlobShadows> _shadows;
    std::unique_ptr<GlFontAtlas> _font;
    std::unique_ptr<GlUiBatch> _interface;
    std::unique_ptr<GlInterfaceRenderer> _interfaceBuilder;
    RenderList _list;
    GLuint _fbo = 0, _color = 0, _depth = 0;
    int _width = 0, _height = 0;
    int _targetWidth = 0, _targetHeight = 0;
    bool _direct = false;
    int _frames = 0;
    GLsync _inFlight = nullptr;  // the frame Pace let go on, until the next Pace
    Stats _stats;
};
