/*
 * Clones the button prefab once for each build index from 1 up, so scene 0 gets no button, and
 * writes that index into the clone's label, object name and DebugButtonLayout.
 */
#include "devtools/append_levels_loading_buttons.h"

#include "devtools/debug_button_layout.h"
#include "platform/engine/scene.h"
#include "platform/ui/text.h"

void AppendLevelsLoadingButtons::Start() {
    const int n = SceneManager::SceneCountInBuildSettings();
    Transform* parent = transform().Parent();
    for (int i = 1; i < n; ++i) {
        GameObject& copy = Instantiate(ButtonPrefab, parent);
        // Offset by i from this object's own index, so the copies follow it in level order.
        copy.transform().SetSiblingIndex(transform().GetSiblingIndex() + i);
        GameObject& first = copy.transform().GetChild(0).gameObject();
        first.transform().GetChild(0).gameObject().GetComponent<Text>()->text = "LOAD LEVEL " + std::to_string(i);
        first.GetComponent<DebugButtonLayout>()->LevelIndex = i;
        first.name = "LoadLevel_" + std::to_string(i);  // so tools can tell the buttons apart
    }
}
