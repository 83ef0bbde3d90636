#include "track/brick_ending.h"

#include <string>

#include "platform/render/mesh_renderer.h"
#include "platform/ui/text.h"

void BrickEnding::Setup(int index, Color col) {
    Score = index + 1;
    for (auto& r : Box) r->material().color = col;
    if (!Value) return;
    // Appended rather than "x" + ...: GCC 12 warns falsely about that operator.
    std::string label = "x";
    label += std::to_string(index + 1);
    Value->text = label;
}
