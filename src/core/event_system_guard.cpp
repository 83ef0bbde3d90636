/*
 * Counts active event systems once, at Start; below two, nothing changes.
 */
#include "core/event_system_guard.h"

#include "platform/ui/event_system.h"

void EventSystemGuard::Start() {
    if (EventSystem::ActiveCount() >= 2) gameObject().SetActive(false);
}
