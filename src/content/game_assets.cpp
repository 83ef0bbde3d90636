#include "content/game_assets.h"

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

namespace {
std::unique_ptr<GameAssets>& Slot() {
    static std::unique_ptr<GameAssets> a;
    return a;
}

std::string Number(float v) {
    std::ostringstream out;
    out << v;
    return out.str();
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
    a.levels = LoadCampaign(dir + "/levels");
}

AudioClipPtr GameAssets::Sound(const std::string& name) {
    auto it = _sounds.find(name);
    if (it != _sounds.end()) return it->second;
    const std::string path = assetsDir + "/sounds/" + name + ".wav";
    AudioClipPtr clip;
    if (std::filesystem::exists(path)) clip = AudioClip::Load(path);  // a broken clip is an error, a missing one silence
    _sounds[name] = clip;
    return clip;
}

Ref<BoostSO> GameAssets::BoostRecord(float force) {
    for (auto& b : _boosts)
        if (b->Force == force) return Ref<BoostSO>(b.get());
    _boosts.push_back(std::make_unique<BoostSO>());
    _boosts.back()->Force = force;
    return Ref<BoostSO>(_boosts.back().get());
}

std::vector<LevelData> LoadCampaign(const std::string& levelsDir) {
    const std::string path = levelsDir + "/campaign.json";
    std::ifstream in(path);
    if (!in) throw AssetError(path + ": cannot be read");
    nlohmann::json j;
    try {
        j = nlohmann::json::parse(in, nullptr, true, true);
    } catch (const nlohmann::json::parse_error& e) {
        throw AssetError(path + ": not valid JSON (" + e.what() + ")");
    }
    if (!j.is_object() || !j.contains("levels") || !j["levels"].is_array() || j["levels"].empty() || j.size() != 1)
        throw AssetError(path + ": $: expected {\"levels\": [\"level_01.json\", ...]}");
    std::vector<LevelData> levels;
    for (size_t i = 0; i < j["levels"].size(); ++i) {
        const auto& name = j["levels"][i];
        const std::string where = path + ": $.levels[" + std::to_string(i) + "]";
        if (!name.is_string()) throw AssetError(where + ": expected a file name");
        const std::string file = name.get<std::string>();
        // Level files live in this folder; a name is never a path elsewhere.
        if (file.empty() || file.find('/') != std::string::npos || file[0] == '.')
            throw AssetError(where + ": expected a file name in " + levelsDir);
        try {
            levels.push_back(LoadLevel(levelsDir + "/" + file));
        } catch (const LevelError& e) {
            throw AssetError(e.what());
        }
    }
    return levels;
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
    // A default the developer panel's slider cannot reach is a typo, not a choice.
    for (const Tunable& t : DebugVariablesSO::Tunables) {
        float v = 0;
        into.TryGetDefault(t.key, v);
        if (!(v >= t.min && v <= t.max))
            throw AssetError(path + ": key '" + t.key + "Default': " + j[std::string(t.key) + "Default"].dump() +
                             " is outside " + Number(t.min) + ".." + Number(t.max));
    }
}
