#pragma once
#include "core/levels_manager_parent.h"

class Scene;

// Maps the saved level number to a scene, looping over the tail of the scene list.
class LevelsManager : public LevelsManagerParent {
public:
    // Scene settings
    int LoopScenesOffset = 1;

    void LoadLevelOnOpening() override;
    void LoadLevelByIndex(int index) override;
    void LoadLevelFromPlayerPrefs() override;
    int GetCurrentZoningIndex() override;
    int SceneForLevel(int level) const;

    void Awake() override;
    void OnDestroy() override;

private:
    void OnSceneLoaded(Scene& scene);

    int _levelsCount = 0;
    int _sceneLoadedListener = 0;
    int _requestedLevel = 0;  // the saved level whose scene is loading; 0 for any other load
};
