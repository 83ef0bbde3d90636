/*
 * Places active children that have a RectTransform in equal cells, overwriting their anchors,
 * pivot, size and position.
 */
#include "platform/ui/grid_layout.h"

#include "platform/ui/rect_transform.h"

void GridLayout::Arrange() {
    int i = 0;
    for (Transform* child : transform().Children()) {
        auto* rt = child->gameObject().GetComponent<RectTransform>();
        if (!rt || !child->gameObject().ActiveSelf()) continue;
        // Skipped children leave no gap. With 3 columns, i = 4 lands in column 1, row 1; columns
        // must be at least 1.
        const int col = i % columns, row = i / columns;
        rt->anchorMin = rt->anchorMax = {0, 1};
        rt->pivot = {0, 1};
        rt->sizeDelta = cellSize;
        rt->anchoredPosition = {col * (cellSize.x + spacing.x), -row * (cellSize.y + spacing.y)};
        ++i;
    }
}
