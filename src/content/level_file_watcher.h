#pragma once
// Development builds: watches the campaign's level files and rebuilds a level in place when
// its file is saved. A file that no longer reads keeps the previous build of its level and
// shows the one-line error on screen and in the log until the file is fixed.
#include <filesystem>
#include <vector>

#include "platform/engine/component.h"

class Text;

class LevelFileWatcher : public Component {
public:
    // Scene settings
    float PollSeconds = 0.25f;
    Ref<Text> ErrorText;       // the broken file's error line
    Ref<GameObject> ErrorBox;  // shown while a level file is broken

    // State
    const std::string& LastError() const { return _error; }

    // Hooks
    void Start() override;
    void Update() override;

    // Looks at every file now; called every PollSeconds.
    void Poll();

private:
    void Remember();
    void Show(bool shown);
    std::vector<std::filesystem::file_time_type> _seen;
    float _sinceLook = 0;
    std::string _error;
};
