#pragma once
#include "platform/engine/component.h"
#include "platform/engine/event.h"

using LevelLoadedEvent = Event<int>;

// The abstract level loader; GameManager holds its loader through this base.
class LevelsManagerParent : public Component {
public:
    // Scene settings
    LevelLoadedEvent OnLevelLoaded;

    virtual void LoadLevelOnOpening();
    virtual void LoadLevelByIndex(int index);
    virtual void LoadLevelFromPlayerPrefs();
    virtual int GetCurrentZoningIndex();
};
