#pragma once
// Authored data shared by every scene of a run: the tuning record, boost records, paths.
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "content/level_data.h"
#include "platform/audio/audio_clip.h"
#include "racer/boost_so.h"
#include "racer/debug_variables_so.h"

class GameAssets {
public:
    // Loads the authored data from the assets folder; throws AssetError naming file and key.
    static void Load(const std::string& assetsDir);
    static GameAssets& Get();

    std::string assetsDir;
    Ref<DebugVariablesSO> Tuning() { return Ref<DebugVariablesSO>(_tuning.get()); }
    // A clip of assets/sounds/ by name ("pop" for pop.wav), loaded once; none when missing.
    AudioClipPtr Sound(const std::string& name);
    // One shared record per pad strength.
    Ref<BoostSO> BoostRecord(float force);
    // The campaign: one checked level per level scene, in scene order (scene i plays levels[i - 1]).
    std::vector<LevelData> levels;

private:
    std::unique_ptr<DebugVariablesSO> _tuning = std::make_unique<DebugVariablesSO>();
    std::vector<std::unique_ptr<BoostSO>> _boosts;
    std::map<std::string, AudioClipPtr> _sounds;
};

// A file the game cannot use: the message names the file, where, and what was expected.
struct AssetError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Bounds on the authored files beyond the level files' own (docs/levels.md, docs/tuning.md).
constexpr size_t MaxCampaignLevels = 1000;
constexpr int MaxPictureSide = 4096;

// Reads assets/levels/campaign.json and every level it names, checking each and its picture.
std::vector<LevelData> LoadCampaign(const std::string& levelsDir);
// The level file names a campaign list holds; `path` is named in every error.
std::vector<std::string> ParseCampaign(const std::string& text, const std::string& path);

// Reads assets/tuning.json: all thirteen defaults by their default names, each within its
// slider's range.
// A refused file leaves `into` as it was.
void LoadTuningDefaults(const std::string& path, DebugVariablesSO& into);
void ParseTuningDefaults(const std::string& text, const std::string& path, DebugVariablesSO& into);
