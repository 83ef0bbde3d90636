#include "content/game_assets.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

namespace {
std::unique_ptr<GameAssets>& Slot() {
    static std::unique_ptr<GameAssets> a;
    return a;
}
}  // namespace

GameAssets& GameAssets::Get() {
    if (!Slot()) Slot() = std::make_unique<GameAssets>();
    return *Slot();
}

void GameAssets::Load(const std::string& dir) {
    Slot() = std::make_unique<GameAssets>();
    GameAssets& a = *Slot();
    a.assetsDir = dir;
    LoadTuningDefaults(dir + "/tuning.json", *a._tuning);
}

void LoadTuningDefaults(const std::string& path, DebugVariablesSO& into) {
    std::ifstream in(path);
    if (!in) throw AssetError(path + ": cannot be read");
    nlohmann::json j;
    try {
        j = nlohmann::json::parse(in, nullptr, true, /*ignore_comments=*/true);
    } catch (const nlohmann::json::parse_error& e) {
        throw AssetError(path + ": not valid JSON (" + e.what() + ")");
    }
    if (!j.is_object()) throw AssetError(path + ": expected an object of tuning defaults");
    std::set<std::string> seen;
    for (auto& [key, value] : j.items()) {
        if (!value.is_number()) throw AssetError(path + ": key '" + key + "': expected a number");
        if (!into.SetDefault(key, value.get<float>()))
            throw AssetError(path + ": key '" + key + "': not a tuning default (expected e.g. DEBUG_MaxSpeedDefault)");
        seen.insert(key);
    }
    for (const char* k : DebugVariablesSO::Keys) {
        const std::string name = std::string(k) + "Default";
        if (!seen.count(name)) throw AssetError(path + ": key '" + name + "': missing");
    }
}
