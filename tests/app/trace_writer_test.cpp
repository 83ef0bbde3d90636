// The trace's saved-entry lines: "prefs" only for what was saved, a line of its own for
// what was not, and the held-back write told again once it is saved.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/lib/trace_writer.h"
#include "platform/engine/engine.h"
#include "platform/services/player_prefs.h"
#include "support/temp_folder.h"

namespace {
// A store whose disk can be made full.
class FillableStore : public PrefsStore {
public:
    bool full = false;

protected:
    bool Persist(const std::string&, int) override { return !full; }
    bool Forget(const std::string&) override { return !full; }
};
}  // namespace

TEST(TraceWriterTest, SavedEntryLinesSayWhatWasSaved) {
    Engine::Reset();
    auto owned = std::make_unique<FillableStore>();
    // Taken before the move, since `owned` is empty once Install has been handed the store and the
    // test still has to switch `full` later.
    FillableStore& store = *owned;
    PlayerPrefs::Install(std::move(owned));
    const TempFolder folder("downroll-trace-prefs");
    const std::filesystem::path path = folder.Path() / "trace.jsonl";
    {
        // The writer lives only in this block, so it is destroyed before the file is read back
        // below.
        TraceWriter trace(path.string());
        PlayerPrefs::SetInt("Level", 2);
        store.full = true;
        PlayerPrefs::SetInt("Collectibles", 40);
        PlayerPrefs::DeleteKey("Level");
        // With room again, the next save brings the held-back ones with it: the trace shows Sound
        // first, then Collectibles at 40 and the deletion of Level.
        store.full = false;
        PlayerPrefs::SetInt("Sound", 1);
    }
    PlayerPrefs::Install(nullptr);

    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        nlohmann::json j = nlohmann::json::parse(line);
        // The prefix lets "prefs", "prefs_unsaved" and "prefs_delete" through and skips lines of
        // any other kind.
        if (!j["kind"].get<std::string>().starts_with("prefs")) continue;
        // Frame and time go, so the comparison rests on the entry alone. dump() writes the
        // remaining keys in alphabetical order, and the expected strings must list them that way
        // too.
        j.erase("frame");
        j.erase("t");
        lines.push_back(j.dump());
    }
    EXPECT_EQ(lines, (std::vector<std::string>{
                         R"({"key":"Level","kind":"prefs","value":2})",
                         R"({"key":"Collectibles","kind":"prefs_unsaved","value":40})",
                         R"({"deleted":true,"key":"Level","kind":"prefs_unsaved"})",
                         R"({"key":"Sound","kind":"prefs","value":1})",
                         R"({"key":"Collectibles","kind":"prefs","value":40})",
                         R"({"key":"Level","kind":"prefs_delete"})",
                     }));
}
