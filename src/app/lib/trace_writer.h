#pragma once
// The headless run's JSON-lines trace: one object per line, each with "frame" and "t".
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/engine/game_object.h"
#include <set>
#include <string>
#include <vector>

class TraceWriter {
public:
    // Opens the file; throws std::runtime_error naming it when it cannot.
    explicit TraceWriter(const std::string& path);
    ~TraceWriter();

    void Write(nlohmann::json event);
    // Compares what the player sees with the last frame and writes what changed.
    void AfterFrame();
    // The last line: every saved entry. False, said on stderr, when any line of the trace could
    // not be written (a full disk): a run whose trace is lost is not a run that went well.
    bool End();

private:
    void Subscribe();
    void Unsubscribe();

    std::string _path;
    std::ofstream _out;
    std::string _lastState;
    std::vector<std::string> _lastScreens;
    std::string _lastWallet;
    std::string _lastLevelTexts;
    bool _ended = false;
    float _nextRaceSnapshot = 0;
    std::set<const void*> _atGoal;  // racers at the goal in this scene
    std::vector<std::pair<const char*, Ref<GameObject>>> _wheels;
    bool _wheelsStale = true;
    int _prefsListener = 0, _logListener = 0, _sceneListener = 0, _analyticsListener = 0, _hapticsListener = 0;
    int _rankingListener = 0, _multiplierListener = 0, _bonusListener = 0, _bonusArrivedListener = 0;
    int _soundListener = 0, _purchaseListener = 0, _pauseListener = 0;
    int _ghostLoadedListener = 0, _ghostSavedListener = 0;
};
