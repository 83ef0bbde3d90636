#include "track/brick_ending.h"

#include "platform/render/mesh_renderer.h"
#include "platform/ui/text.h"

void BrickEnding::Setup(int index, Color col) {
    Score = index + 1;
    for (auto& r : Box) r->material().color = col;
    if (Value) Value->text = "x" + std::to_string(index + 1);
}
