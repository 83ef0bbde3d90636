#pragma once
// Turns the interface into the frame's interface batch: first the world-space labels (Text
// and Image with no Canvas above them, such as racers' name tags and brick labels) at their
// camera screen points, then every active canvas bottom first, each in its draw order.
// The children of one object make one label: a row each, first child on top, the stack
// standing on the object's screen point; a flag joins the text row before it.
#include <vector>

#include "platform/render/gl_text_painter.h"
#include "platform/ui/rect.h"

class Camera;
class Canvas;
class GameObject;
class GlFontAtlas;
class GlUiBatch;
class Graphic;
class Image;
class LabelPlacement;
class Text;

class GlInterfaceRenderer {
public:
    // Settings
    // Labels in the world are their canvas size at this distance from the camera, grow
    // nearer and shrink farther, within the clamp, so they stay readable.
    float labelReferenceDistance = 11;
    float labelMinScale = 0.55f;
    float labelMaxScale = 1.25f;
    float labelMinPixels = 11;

    GlInterfaceRenderer(GlFontAtlas& atlas, GlUiBatch& batch);

    // Rebuilds the batch for the current scene, in Input's screen pixels.
    void Build(const Camera* camera);

    // The world labels that have a placement, as the last frame drew them (pixels, origin
    // bottom left), with the object holding each label's rows.
    struct PlacedLabel {
        const GameObject* owner;
        Rect rect;
    };
    const std::vector<PlacedLabel>& PlacedLabels() const { return _placed; }

private:
    struct Tint {
        const Graphic* graphic;
        Color color;
    };
    struct Label {
        const Graphic* graphic;
        const GameObject* parent;
    };
    struct LabelGroup {
        size_t begin, end;  // in _labels
        Vector3 screen;
        size_t rowBegin = 0, rowEnd = 0;  // in _rows
        float scale = 1;
        Rect rect;  // the whole stack, pixels
        const LabelPlacement* placement = nullptr;
        bool shown = false;
    };
    struct LabelRow {
        const Graphic* main;
        const Image* flag;             // drawn at the row's start
        Vector2 size;                  // pixels
        const Image* badge = nullptr;  // a shape drawn at the row's end
    };

    void BuildOnce(const Camera* camera);
    void CollectWorld(GameObject& g);
    void CollectCanvas(GameObject& g, bool isRoot, const Canvas* canvas, float alpha);
    void DrawWorldLabels(const Camera& camera);
    void LayOutGroup(LabelGroup& group, float canvasScale);
    void PlaceLabels();
    void DrawGroup(const LabelGroup& group);
    void DrawGraphic(const Graphic& g, const Canvas& canvas, float alpha);
    void DrawImage(const Image& image, const Rect& shape, const Rect& visible, float radius, Color color);
    GlTextPainter::Style TextStyle(const Text& t, float scale, Color color) const;
    Color TintOf(const Graphic& g) const;
    Vector2 LabelSize(const Graphic& g, float scale);

    GlFontAtlas& _atlas;
    GlUiBatch& _batch;
    GlTextPainter _text;
    float _screenW = 0, _screenH = 0;
    std::vector<Label> _labels;
    std::vector<LabelGroup> _groups;
    std::vector<size_t> _placingOrder;
    std::vector<PlacedLabel> _placed;
    std::vector<LabelRow> _rows;
    struct CanvasGraphic {
        const Graphic* graphic;
        const Canvas* canvas;
        float alpha;  // of the groups above it
    };
    std::vector<CanvasGraphic> _graphics;
    std::vector<Tint> _tints;
    std::vector<Canvas*> _canvases;
};
