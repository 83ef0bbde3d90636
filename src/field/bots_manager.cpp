/*
 * Start gives each child its own timed routine that activates it; a tutorial level starts none.
 */
#include "field/bots_manager.h"

#include "platform/engine/random.h"

void BotsManager::Start() {
    if (Tutorial) return;
    const int n = transform().ChildCount();
    if (n == 0) return;
    const float step = 1.0f / static_cast<float>(n);
    for (int i = 0; i < transform().ChildCount(); ++i) {
        // With 5 children the step is 0.2, so child 2 waits 0.4 s plus up to 0.5 s. The jitter can
        // exceed a step, so neighbours may swap order.
        const float jitter = Random::Range(0.0f, 0.5f);
        StartRoutine(ActivateBot(i, jitter + step * static_cast<float>(i)));
    }
}

Routine BotsManager::ActivateBot(int index, float waitTime) {
    co_await WaitForSeconds{waitTime};
    transform().GetChild(index).gameObject().SetActive(true);
}
