/*
 * Turns a recorded run into JSON text and back. Saving writes each frame as its difference from
 * the one before and folds frames without a difference into a plain count; parsing starts from the
 * same default frame and rebuilds full frames by carrying the previous one forward. Both
 * directions therefore have to agree on which fields carry over and which are cleared. Parsing
 * checks types and ranges as it goes, and the first bad value ends it with a ReplayError naming
 * its place. Ghost files travel inside the replay as text, collected from one data folder and
 * written back under another.
 */
#include "app/lib/replay.h"

#include <cmath>
#include <nlohmann/json.hpp>
#include <regex>

#include "platform/engine/read_file.h"
#include "platform/engine/atomic_file.h"

using nlohmann::json;
namespace fs = std::filesystem;

namespace {
// A run of a day at 60 frames a second; a larger count is a damaged or hostile file.
constexpr std::uint64_t MaxFrames = 60ull * 60 * 60 * 24;
const char* const GhostFolder = "ghosts";

// Serves both directions: KeyName looks names up for writing, Reader::KeySet looks keys up for
// reading. A key that is to be recorded needs a row here, because KeyName answers "Space" for one
// it does not find.
const std::pair<const char*, Key> KeyNames[] = {{"Space", Key::Space}, {"Return", Key::Return}, {"Escape", Key::Escape},
                                                {"Left", Key::Left},   {"Right", Key::Right},   {"A", Key::A},
                                                {"D", Key::D},         {"M", Key::M},           {"F11", Key::F11}};

const char* KeyName(Key k) {
    for (auto& [name, key] : KeyNames)
        if (key == k) return name;
    return "Space";
}

json Keys(const std::set<Key>& keys) {
    json a = json::array();
    for (Key k : keys) a.push_back(KeyName(k));
    return a;
}

// Each frame keeps only what differs from the frame before; unchanged frames in a row are one count.
json EncodeFrame(const Replay::Frame& f, const Replay::Frame& prev) {
    // An empty result tells Save to count the frame instead of writing it. Lasting state (dt,
    // held, x, y, keys, w, h) is compared with the previous frame; one-frame events (press,
    // release, mx, down, up, prefs, pause) are written whenever set, because DecodeFrame clears
    // them when they are absent. Presses on two frames in a row are thus both written. A new field
    // must be put in the right group here, in DecodeFrame and in Parse's unchanged frames.
    json j = json::object();
    const InputState &a = f.input, &b = prev.input;
    if (f.frameTime != prev.frameTime) j["dt"] = f.frameTime;
    if (a.pointerHeld != b.pointerHeld) j["held"] = a.pointerHeld;
    if (a.pointerPressedThisFrame) j["press"] = true;
    if (a.pointerReleasedThisFrame) j["release"] = true;
    if (a.pointerPosition.x != b.pointerPosition.x) j["x"] = a.pointerPosition.x;
    if (a.pointerPosition.y != b.pointerPosition.y) j["y"] = a.pointerPosition.y;
    if (a.mouseX != 0) j["mx"] = a.mouseX;
    if (a.keysHeld != b.keysHeld) j["keys"] = Keys(a.keysHeld);
    if (!a.keysDown.empty()) j["down"] = Keys(a.keysDown);
    if (!a.keysUp.empty()) j["up"] = Keys(a.keysUp);
    if (a.screenWidth != b.screenWidth) j["w"] = a.screenWidth;
    if (a.screenHeight != b.screenHeight) j["h"] = a.screenHeight;
    if (!f.prefs.empty()) j["prefs"] = f.prefs;
    if (f.pause) j["pause"] = true;
    return j;
}

// Checks and converts JSON values for Parse. A getter either returns a value of the right type and
// range or leaves by throwing through Bad, so callers need not test results. The where argument is
// the value's path for the message, such as "frames[3].dt".
struct Reader {
    std::string file;
    [[noreturn]] void Bad(const std::string& where, const std::string& what) const {
        throw ReplayError("replay " + file + ": " + where + ": expected " + what);
    }
    const json& Need(const json& o, const char* key, const std::string& where) const {
        if (!o.contains(key)) Bad(where + key, "a value");
        return o[key];
    }
    float Number(const json& v, const std::string& where) const {
        // A double beyond float range turns into infinity, which no input can be.
        if (!v.is_number() || !std::isfinite(v.get<float>())) Bad(where, "a finite number");
        return v.get<float>();
    }
    // Both bounds are inclusive, and hi must not be negative because it is first compared as
    // unsigned. A value written as 3.0 is refused too, since the JSON library keeps it as a
    // floating-point number.
    int Whole(const json& v, const std::string& where, int lo, int hi) const {
        // A count above the signed range would wrap into it when read as signed.
        if (!v.is_number_integer() || (v.is_number_unsigned() && v.get<std::uint64_t>() > std::uint64_t(hi)) ||
            v.get<long long>() < lo || v.get<long long>() > hi)
            Bad(where, "a whole number from " + std::to_string(lo) + " to " + std::to_string(hi));
        return v.get<int>();
    }
    bool Bool(const json& v, const std::string& where) const {
        if (!v.is_boolean()) Bad(where, "true or false");
        return v.get<bool>();
    }
    std::set<Key> KeySet(const json& v, const std::string& where) const {
        if (!v.is_array()) Bad(where, "an array of key names");
        std::set<Key> keys;
        for (const json& n : v) {
            // Stays false for an element that is not a string as well as for an unknown name, so
            // both end in the same message. A name given twice is harmless, as the result is a
            // set.
            bool found = false;
            for (auto& [name, key] : KeyNames)
                if (n.is_string() && n.get<std::string>() == name) keys.insert(key), found = true;
            if (!found) Bad(where, "key names such as \"Escape\"");
        }
        return keys;
    }
    std::map<std::string, int> Entries(const json& v, const std::string& where) const {
        if (!v.is_object()) Bad(where, "an object of saved entries");
        std::map<std::string, int> out;
        for (auto& [k, n] : v.items()) out[k] = Whole(n, where + "." + k, INT32_MIN, INT32_MAX);
        return out;
    }
    // The frame comes in as a copy of the previous one and the entries of j are laid over it.
    // Lasting fields keep their value when absent, one-frame fields fall back to false, zero or
    // empty. For example, {"x": 10} after a frame held at (4, 7) with a press gives a frame held
    // at (10, 7) without a press.
    void DecodeFrame(const json& j, Replay::Frame& f, const std::string& where) const {
        // These are the names EncodeFrame writes. An unknown one is an error because skipping it,
        // say a misspelt "prss", would lose an input and let the run drift from the recording
        // unnoticed.
        static const std::set<std::string> known = {"dt",   "held", "press", "release", "x", "y",     "mx",
                                                    "keys", "down", "up",    "w",       "h", "prefs", "pause"};
        for (auto& [k, v] : j.items())
            if (!known.count(k))
                Bad(where + "." + k, "one of dt, held, press, release, x, y, mx, keys, down, up, w, h, prefs, pause");
        InputState& in = f.input;
        if (j.contains("dt")) {
            f.frameTime = Number(j["dt"], where + ".dt");
            if (!(f.frameTime >= 0 && f.frameTime <= 1)) Bad(where + ".dt", "a frame time from 0 to 1 s");
        }
        if (j.contains("held")) in.pointerHeld = Bool(j["held"], where + ".held");
        in.pointerPressedThisFrame = j.contains("press") && Bool(j["press"], where + ".press");
        in.pointerReleasedThisFrame = j.contains("release") && Bool(j["release"], where + ".release");
        if (j.contains("x")) in.pointerPosition.x = Number(j["x"], where + ".x");
        if (j.contains("y")) in.pointerPosition.y = Number(j["y"], where + ".y");
        in.mouseX = j.contains("mx") ? Number(j["mx"], where + ".mx") : 0.0f;
        if (j.contains("keys")) in.keysHeld = KeySet(j["keys"], where + ".keys");
        in.keysDown = j.contains("down") ? KeySet(j["down"], where + ".down") : std::set<Key>{};
        in.keysUp = j.contains("up") ? KeySet(j["up"], where + ".up") : std::set<Key>{};
        if (j.contains("w")) in.screenWidth = Whole(j["w"], where + ".w", 1, 1 << 15);
        if (j.contains("h")) in.screenHeight = Whole(j["h"], where + ".h", 1, 1 << 15);
        f.pause = j.contains("pause") && Bool(j["pause"], where + ".pause");
        f.prefs.clear();
        if (j.contains("prefs")) {
            const json& list = j["prefs"];
            if (!list.is_array()) Bad(where + ".prefs", "an array of [key, value] pairs");
            for (const json& kv : list) {
                if (!kv.is_array() || kv.size() != 2 || !kv[0].is_string()) Bad(where + ".prefs", "[key, value] pairs");
                f.prefs.emplace_back(kv[0].get<std::string>(), Whole(kv[1], where + ".prefs", INT32_MIN, INT32_MAX));
            }
        }
    }
};

// Only plain names directly in the ghost folder: a replay may not write anywhere else.
bool SafeRelativeName(const std::string& name) {
    // The name part has no slash in its character set, which rules out subfolders, and cannot
    // start with a dot. Dots are allowed later on for extensions, so a name such as "ghosts/a..b"
    // passes the pattern and is turned down by the search for "..".
    static const std::regex ok(std::string(GhostFolder) + "/[A-Za-z0-9_][A-Za-z0-9_.-]*");
    return std::regex_match(name, ok) && name.find("..") == std::string::npos;
}
}  // namespace

bool Replay::Save(const fs::path& path) const {
    json frameList = json::array();
    // Parse begins with the same default Frame, so even the first frame is stored as a difference
    // and is only counted when it equals the default.
    Frame prev;
    int unchanged = 0;
    for (const Frame& f : frames) {
        json j = EncodeFrame(f, prev);
        prev = f;
        if (j.empty()) {
            ++unchanged;
            continue;
        }
        // The waiting count has to go out before the frame that ended it, or the order is lost.
        // Three default frames, one with mouseX 2 and two quiet ones become [3, {"mx":2.0}, 2].
        if (unchanged) frameList.push_back(unchanged);
        unchanged = 0;
        frameList.push_back(std::move(j));
    }
    if (unchanged) frameList.push_back(unchanged);
    // The frame_count entry is the number of frames before folding, 6 for a list such as [3,
    // {"mx":2.0}, 2], so that Parse can tell when some are missing.
    json out = {{"format", Format},
                {"version", version},
                {"seed", seed},
                {"level", level ? json(*level) : json(nullptr)},
                {"dev", dev},
                {"editor", editor},
                {"window", {windowWidth, windowHeight}},
                {"prefs", prefs},
                {"prefs_after_boot", prefsAfterBoot},
                {"files", files},
                {"frame_count", frames.size()},
                {"frames", frameList}};
    // One frame a line keeps the file readable and diffable.
    std::string text = "{";
    bool first = true;
    for (auto& [k, v] : out.items()) {
        if (k == "frames") continue;
        text += (first ? "" : ", ") + json(k).dump() + ": " + v.dump();
        first = false;
    }
    text += ",\n \"frames\": [";
    for (size_t i = 0; i < frameList.size(); ++i) text += (i ? ",\n  " : "\n  ") + frameList[i].dump();
    text += "\n]}\n";
    return WriteFileAtomically(path, text);
}

Replay Replay::Load(const fs::path& path, const std::string& expectedVersion) {
    ReadFailure why{};
    // A file that cannot be read ends in the same ReplayError as a bad one, so a caller needs a
    // single catch.
    const auto text = ReadWholeFile(path, &why);
    if (!text) throw ReplayError("replay " + path.string() + ": " + Describe(why));
    return Parse(*text, path.string(), expectedVersion);
}

Replay Replay::Parse(const std::string& text, const std::string& name, const std::string& expectedVersion) {
    Reader r{name};
    // The last argument turns the library's exceptions off; broken text then gives a discarded
    // value, which becomes a ReplayError below.
    json j = json::parse(text, nullptr, false);
    if (j.is_discarded()) throw ReplayError("replay " + name + ": not a whole JSON object (damaged or cut off)");
    // value() would throw its own error on a format that is not a string.
    if (!j.is_object() || !j.contains("format") || j["format"] != Format) r.Bad("format", std::string("\"") + Format + "\"");
    Replay rp;
    const json& v = r.Need(j, "version", "");
    if (!v.is_string()) r.Bad("version", "a version string");
    rp.version = v.get<std::string>();
    // Compared before the remaining fields are read, so a replay from another version gets this
    // message and not a complaint about some field whose form differs.
    if (rp.version != expectedVersion)
        throw ReplayError("replay " + name + ": made by version " + rp.version + ", this is version " + expectedVersion +
                          " (a run replays only on the version that recorded it)");
    const json& seed = r.Need(j, "seed", "");
    // The parser stores whole numbers from 0 up as unsigned, so this refuses negatives and
    // fractions yet keeps the full 64-bit range of a seed.
    if (!seed.is_number_unsigned()) r.Bad("seed", "a whole number >= 0");
    rp.seed = seed.get<std::uint64_t>();
    const json& level = r.Need(j, "level", "");
    if (!level.is_null()) rp.level = r.Whole(level, "level", 1, 1 << 20);
    rp.dev = r.Bool(r.Need(j, "dev", ""), "dev");
    rp.editor = r.Bool(r.Need(j, "editor", ""), "editor");
    const json& window = r.Need(j, "window", "");
    if (!window.is_array() || window.size() != 2) r.Bad("window", "[width, height]");
    rp.windowWidth = r.Whole(window[0], "window[0]", 64, 1 << 15);
    rp.windowHeight = r.Whole(window[1], "window[1]", 64, 1 << 15);
    rp.prefs = r.Entries(r.Need(j, "prefs", ""), "prefs");
    rp.prefsAfterBoot = r.Entries(r.Need(j, "prefs_after_boot", ""), "prefs_after_boot");
    const json& files = r.Need(j, "files", "");
    if (!files.is_object()) r.Bad("files", "an object of file texts");
    for (auto& [name, body] : files.items()) {
        // RestoreReplayFiles joins these names to the data folder without looking at them again,
        // so the check has to happen here.
        if (!SafeRelativeName(name)) r.Bad("files." + name, "a name inside ghosts/");
        if (!body.is_string()) r.Bad("files." + name, "the file's text");
        rp.files[name] = body.get<std::string>();
    }
    const json& count = r.Need(j, "frame_count", "");
    if (!count.is_number_unsigned() || count.get<std::uint64_t>() > MaxFrames)
        r.Bad("frame_count", "a frame count up to " + std::to_string(MaxFrames));
    const std::uint64_t want = count.get<std::uint64_t>();
    const json& list = r.Need(j, "frames", "");
    if (!list.is_array()) r.Bad("frames", "an array of frames");
    // The count was held to MaxFrames, 5,184,000, before this point, so a huge number in the file
    // cannot ask for unlimited memory here.
    rp.frames.reserve(want);
    Frame prev;
    for (size_t i = 0; i < list.size(); ++i) {
        const std::string where = "frames[" + std::to_string(i) + "]";
        const json& f = list[i];
        if (f.is_number_unsigned()) {
            const std::uint64_t n = f.get<std::uint64_t>();
            if (n == 0 || rp.frames.size() + n > want) r.Bad(where, "a count of unchanged frames within frame_count");
            // An unchanged frame keeps the lasting state but not the one-frame events, just what
            // EncodeFrame leaves out. Without the clearing, [{"press":true}, 5] would play as six
            // presses instead of one.
            Frame same = prev;
            same.prefs.clear();
            same.pause = false;
            same.input.pointerPressedThisFrame = same.input.pointerReleasedThisFrame = false;
            same.input.mouseX = 0;
            same.input.keysDown.clear();
            same.input.keysUp.clear();
            rp.frames.insert(rp.frames.end(), n, same);
            prev = same;
            continue;
        }
        if (!f.is_object()) r.Bad(where, "a frame object or a count of unchanged frames");
        if (rp.frames.size() + 1 > want) r.Bad(where, "no more frames than frame_count");
        Frame next = prev;
        r.DecodeFrame(f, next, where);
        rp.frames.push_back(next);
        prev = next;
    }
    // Finds a list that unfolds to too few frames: [3, {"mx":2.0}] against a frame_count of 6
    // gives "4 frames of 6".
    if (rp.frames.size() != want)
        throw ReplayError("replay " + name + ": " + std::to_string(rp.frames.size()) + " frames of " + std::to_string(want) +
                          " (cut off)");
    return rp;
}

// A missing ghost folder gives an empty map, which is a normal start. Names that Parse would
// refuse are left out, so they cannot make the saved replay unloadable. The keys use a forward
// slash on every platform, as the name pattern expects.
std::map<std::string, std::string> ReplayableFiles(const fs::path& dataDir) {
    std::map<std::string, std::string> files;
    std::error_code ec;
    const fs::path folder = dataDir / GhostFolder;
    if (!fs::is_directory(folder, ec)) return files;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        const std::string name = std::string(GhostFolder) + "/" + entry.path().filename().string();
        if (!entry.is_regular_file(ec) || !SafeRelativeName(name)) continue;
        files[name] = ReadWholeFile(entry.path()).value_or("");
    }
    return files;
}

void RestoreReplayFiles(const fs::path& dataDir, const std::map<std::string, std::string>& files) {
    for (auto& [name, text] : files) {
        std::error_code ec;
        // The folder may not exist yet under a fresh data folder, so it is made before the file is
        // written.
        fs::create_directories((dataDir / name).parent_path(), ec);
        WriteFileAtomically(dataDir / name, text);
    }
}
