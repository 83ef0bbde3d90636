#pragma once
// The ghost of the player's best run on a race level. Each race samples the player's wheel;
// a finish better than the kept one replaces the level's ghost file. The kept run rolls
// beside the race as a see-through rider that touches nothing and changes nothing.
#include <filesystem>
#include <optional>

#include "field/ghost_run.h"
#include "platform/engine/component.h"
#include "platform/engine/event.h"

class Ghost : public Component {
public:
    // Scene settings
    Ref<GameObject> PlayerWheel;
    Ref<GameObject> Rider;  // the see-through figure; the component moves it
    // Where ghost files live (the data folder's ghosts/); empty keeps no ghosts at all.
    static inline std::filesystem::path Folder;
    static constexpr const char* SwitchKey = "Ghosts";  // saved entry: 1 shows ghosts (the default), 0 hides them

    // State
    const std::optional<GhostRun>& Kept() const { return _kept; }
    static bool Shown();

    // Hooks: a kept run was loaded for this level, or a better one was kept (level, seconds).
    static inline Event<int, double> Loaded;
    static inline Event<int, double> Saved;

    // The ranking listener goes with the component however it goes (a scene change, an engine reset).
    ~Ghost() override;

protected:
    void Start() override;
    void FixedUpdate() override;
    void LateUpdate() override;

private:
    void Finished(int place);
    std::filesystem::path File() const;
    std::string Name() const;

    int _level = 0;
    std::optional<GhostRun> _kept;
    GhostRun _run;
    bool _racing = false, _done = false;
    long long _steps = 0;
    double _startTime = 0;
    Vector3 _lastShown{0, 0, 0};
    int _rankingListener = -1;
};
