#pragma once
// Scenes, the scene list and deferred scene replacement.
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/event.h"

class GameObject;

class Scene {
public:
    int buildIndex = -1;
    std::string name;
    bool isLoaded = false;
    const std::vector<GameObject*>& RootObjects() const { return _roots; }

private:
    friend class Engine;
    friend class GameObject;
    std::vector<GameObject*> _roots;
};

struct SceneEntry {
    std::string name;
    std::function<void()> build;  // creates the scene's root objects
};

class SceneManager {
public:
    // Replaces the active scene at the start of the next frame.
    static void LoadScene(int buildIndex);
    static Scene& GetActiveScene();
    static int SceneCountInBuildSettings();
    // Raised after a scene has loaded: after its Awakes, before its Starts.
    static Event<Scene&>& SceneLoaded();
};
