/*
 * Holds the one GameAssets instance and fills it from the assets folder. Load replaces the
 * instance, then reads the tuning defaults and the campaign, whose levels and pictures are checked
 * up front; sounds and boost records are made on first request and kept. Reading and parsing are
 * separate functions, so the parsers work on text alone and use the path just for messages.
 * Refusals in the tuning, campaign and level files surface as AssetError.
 */
#include "content/game_assets.h"

#include <filesystem>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "platform/engine/read_file.h"
#include "platform/render/texture.h"

namespace {
// Built on first use, so it does not depend on the order in which other files' statics are set up.
std::unique_ptr<GameAssets>& Slot() {
    static std::unique_ptr<GameAssets> a;
    return a;
}

// Stream output drops trailing zeros: 0.5 prints as "0.5", where std::to_string gives "0.500000".
std::string Number(float v) {
    std::ostringstream out;
    out << v;
    return out.str();
}
}  // namespace

GameAssets& GameAssets::Get() {
    // Before Load this gives an instance with no levels and an empty assetsDir, not an error.
    if (!Slot()) Slot() = std::make_unique<GameAssets>();
    return *Slot();
}

void GameAssets::Load(const std::string& dir) {
    // The old instance is destroyed here, so references from an earlier Get() and boost or tuning
    // records must not be used after it. If a later step throws, the new, partly filled instance
    // stays in place.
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
    // A null clip is stored as well, so a missing file is looked for once per instance. A clip
    // that throws while loading stores nothing.
    _sounds[name] = clip;
    return clip;
}

Ref<BoostSO> GameAssets::BoostRecord(float force) {
    // Exact comparison is enough to share records between pads given the same force. Each record
    // sits in its own allocation, so the Refs handed out stay good when the vector grows.
    for (auto& b : _boosts)
        if (b->Force == force) return Ref<BoostSO>(b.get());
    _boosts.push_back(std::make_unique<BoostSO>());
    _boosts.back()->Force = force;
    return Ref<BoostSO>(_boosts.back().get());
}

std::vector<LevelData> LoadCampaign(const std::string& levelsDir) {
    const std::string path = levelsDir + "/campaign.json";
    ReadFailure why{};
    const auto text = ReadWholeFile(path, &why);
    if (!text) throw AssetError(path + ": " + Describe(why));
    const std::vector<std::string> files = ParseCampaign(*text, path);
    std::vector<LevelData> levels;
    std::set<std::string> pictures;
    for (const std::string& file : files) {
        try {
            levels.push_back(LoadLevel(levelsDir + "/" + file));
        } catch (const LevelError& e) {
            // Callers then have one error type to catch for a bad level, list or picture.
            throw AssetError(e.what());
        }
        const LevelData& level = levels.back();
        // insert reports false for a name already seen, so a picture shared by several levels is
        // probed once, for the first of them.
        if (level.picture.empty() || !pictures.insert(level.picture).second) continue;
        // A picture that is missing or broken is found now, not when its level loads.
        const std::string picture = levelsDir + "/../pictures/" + level.picture;
        std::string problem;
        try {
            // Checked whole but not decoded: its level decodes it when it is played.
            const Texture::Size t = Texture::Probe(picture);
            // The limit is inclusive: 4096 pixels pass, 4097 do not.
            if (t.width > MaxPictureSide || t.height > MaxPictureSide)
                problem = "at most " + std::to_string(MaxPictureSide) + " pixels a side";
        } catch (const std::exception&) {
            problem = "a picture in assets/pictures/ (a PNG that exists and can be read)";
        }
        if (!problem.empty())
            throw AssetError(level.file + ": $.picture: expected " + problem + ", got \"" + level.picture + "\"");
    }
    return levels;
}

std::vector<std::string> ParseCampaign(const std::string& text, const std::string& path) {
    nlohmann::json j;
    try {
        // The last two arguments make bad JSON throw and let the file contain comments.
        j = nlohmann::json::parse(text, nullptr, true, true);
    } catch (const nlohmann::json::exception& e) {
        throw AssetError(path + ": not valid JSON (" + e.what() + ")");
    }
    // is_object comes first because the later tests index by key. The size test refuses any key
    // beside "levels".
    if (!j.is_object() || !j.contains("levels") || !j["levels"].is_array() || j["levels"].empty() || j.size() != 1)
        throw AssetError(path + ": $: expected {\"levels\": [\"level_01.json\", ...]}");
    if (j["levels"].size() > MaxCampaignLevels)
        throw AssetError(path + ": $.levels: expected at most " + std::to_string(MaxCampaignLevels) + " levels");
    std::vector<std::string> files;
    for (size_t i = 0; i < j["levels"].size(); ++i) {
        const auto& name = j["levels"][i];
        const std::string where = path + ": $.levels[" + std::to_string(i) + "]";
        if (!name.is_string()) throw AssetError(where + ": expected a file name");
        // "level_01.json" passes; "../level_01.json" is refused for its slash, and ".json" for its
        // leading dot.
        const std::string file = name.get<std::string>();
        // Level files live in this folder; a name is never a path elsewhere.
        if (file.empty() || file.size() > 100 || file.find('/') != std::string::npos || file[0] == '.' ||
            file.find('\0') != std::string::npos)
            throw AssetError(where + ": expected a file name in the levels folder");
        files.push_back(file);
    }
    return files;
}

void LoadTuningDefaults(const std::string& path, DebugVariablesSO& into) {
    ReadFailure why{};
    const auto text = ReadWholeFile(path, &why);
    if (!text) throw AssetError(path + ": " + Describe(why));
    ParseTuningDefaults(*text, path, into);
}

void ParseTuningDefaults(const std::string& text, const std::string& path, DebugVariablesSO& into) {
    nlohmann::json j;
    try {
        j = nlohmann::json::parse(text, nullptr, true, /*ignore_comments=*/true);
    } catch (const nlohmann::json::exception& e) {
        throw AssetError(path + ": not valid JSON (" + e.what() + ")");
    }
    if (!j.is_object()) throw AssetError(path + ": expected an object of tuning defaults");
    // Checked whole before any is set: a file refused half-way leaves the record as it was.
    std::map<std::string, float> read;
    for (auto& [key, value] : j.items()) {
        // Long keys are cut to 40 characters for the message; the lookup below uses the whole key.
        const std::string shown = key.size() <= 40 ? key : key.substr(0, 40) + "...";
        if (!value.is_number()) throw AssetError(path + ": key '" + shown + "': expected a number");
        // Names are matched with the suffix added: the tunable DEBUG_MaxSpeed is set by
        // DEBUG_MaxSpeedDefault.
        const Tunable* t = nullptr;
        for (const Tunable& each : DebugVariablesSO::Tunables)
            if (key == std::string(each.key) + "Default") t = &each;
        if (!t) throw AssetError(path + ": key '" + shown + "': not a tuning default (expected e.g. DEBUG_MaxSpeedDefault)");
        // A default the developer panel's slider cannot reach is a typo, not a choice; the
        // range is checked in double, so a value past float range never becomes one.
        const double v = value.get<double>();
        // Both ends of the range are allowed. Written as a negated test, it would also refuse a
        // NaN, which fails every comparison.
        if (!(v >= t->min && v <= t->max))
            throw AssetError(path + ": key '" + shown + "': " + value.dump() + " is outside " + Number(t->min) + ".." +
                             Number(t->max));
        read[key] = static_cast<float>(v);
    }
    // Unknown keys were refused above; this catches absent ones, so no default is silently left at
    // its old value.
    for (const char* k : DebugVariablesSO::Keys) {
        const std::string name = std::string(k) + "Default";
        if (!read.count(name)) throw AssetError(path + ": key '" + name + "': missing");
    }
    for (auto& [key, v] : read) into.SetDefault(key, v);
}
