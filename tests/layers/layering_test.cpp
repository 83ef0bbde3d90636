// The layers may include only what they are allowed to: the platform layer no game header,
// game code no SDL, OpenGL, Bullet or SQLite (nor the platform's headers that wrap them).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {
namespace fs = std::filesystem;

const std::set<std::string> GameFolders = {"core", "racer", "field", "track", "ui", "devtools", "content"};

struct Layer {
    std::set<std::string> folders;    // what its quoted includes may start with ("*": anything)
    std::set<std::string> libraries;  // which of the wrapped system libraries it may include
};

// Mirrors the libraries each layer links in CMakeLists.txt.
const Layer* LayerOf(const std::string& folder) {
    static const std::set<std::string> game = [] {
        std::set<std::string> s = GameFolders;
        for (const char* p : {"engine", "services", "physics", "ui", "render", "anim", "audio"})
            s.insert(std::string("platform/") + p);
        return s;
    }();
    static const std::map<std::string, Layer> layers = {
        {"platform/engine", {{"platform/engine"}, {}}},
        {"platform/services", {{"platform/engine", "platform/services"}, {"SDL", "SQLite"}}},
        {"platform/physics", {{"platform/engine", "platform/physics"}, {"Bullet"}}},
        {"platform/ui", {{"platform/engine", "platform/ui"}, {}}},
        {"platform/render", {{"platform/engine", "platform/ui", "platform/render"}, {"OpenGL"}}},
        {"platform/anim", {{"platform/engine", "platform/anim"}, {}}},
        {"platform/audio", {{"platform/engine", "platform/audio"}, {"SDL"}}},
        {"platform/app", {{"platform/engine", "platform/app"}, {"SDL", "OpenGL"}}},
        {"game", {game, {}}},
        {"app", {{"*"}, {"SDL", "OpenGL", "Bullet", "SQLite"}}},
    };
    auto it = layers.find(folder);
    return it == layers.end() ? nullptr : &it->second;
}

// "platform/render/mesh.h" -> "platform/render"; "racer/player.h" -> "racer"; "app/lib/x.h" -> "app".
std::string FolderOf(const std::string& path) {
    const auto slash = path.find('/');
    if (slash == std::string::npos) return "";
    const std::string first = path.substr(0, slash);
    if (first != "platform") return first;
    const auto second = path.find('/', slash + 1);
    return second == std::string::npos ? "" : path.substr(0, second);
}

std::string LayerName(const std::string& folder) {
    if (GameFolders.count(folder)) return "game";
    return folder;
}

// Which wrapped library a system header belongs to, or "" for any other (std, glm, json...).
std::string LibraryOf(const std::string& header) {
    if (header.rfind("SDL", 0) == 0) return "SDL";
    if (header.rfind("epoxy/", 0) == 0 || header.rfind("GL/", 0) == 0) return "OpenGL";
    if (header.rfind("bt", 0) == 0 || header.rfind("Bullet", 0) == 0 || header.rfind("LinearMath/", 0) == 0) return "Bullet";
    if (header.rfind("sqlite3", 0) == 0) return "SQLite";
    return "";
}

// A platform header that wraps one of those libraries: game code reaches them only through
// the interfaces the application wires up.
bool IsBackendHeader(const std::string& include) {
    const std::string file = include.substr(include.rfind('/') + 1);
    return include.rfind("platform/", 0) == 0 &&
           (file.rfind("gl_", 0) == 0 || file.rfind("sdl_", 0) == 0 || file.rfind("sqlite_", 0) == 0);
}

// One line per forbidden include in the file at `path` (relative to src/).
std::vector<std::string> Violations(const std::string& path, const std::string& text) {
    std::vector<std::string> out;
    const std::string layerName = LayerName(FolderOf(path));
    const Layer* layer = LayerOf(layerName);
    if (!layer) {
        // A main file straight under app/ belongs to the app layer too.
        if (path.rfind("app/", 0) == 0)
            layer = LayerOf("app");
        else
            return {"src/" + path + ": folder is in no layer; add it to the layering test and CMakeLists.txt"};
    }
    static const std::regex include(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
    std::istringstream in(text);
    std::string line;
    for (int n = 1; std::getline(in, line); ++n) {
        std::smatch m;
        if (!std::regex_search(line, m, include)) continue;
        const std::string what = m[2];
        const std::string where = "src/" + path + ":" + std::to_string(n) + ": ";
        if (m[1] == "<") {
            const std::string lib = LibraryOf(what);
            if (!lib.empty() && !layer->libraries.count(lib))
                out.push_back(where + layerName + " may not include " + lib + " (<" + what + ">)");
            continue;
        }
        if (layer->folders.count("*")) continue;
        const std::string folder = FolderOf(what);
        if (!layer->folders.count(folder))
            out.push_back(where + layerName + " may not include \"" + what + "\"");
        else if (layerName == "game" && IsBackendHeader(what))
            out.push_back(where + "game code may not include the backend header \"" + what + "\"");
    }
    return out;
}

TEST(Layering, RulesCatchForbiddenIncludes) {
    struct Case {
        const char* path;
        const char* text;
        size_t violations;
    };
    const Case cases[] = {
        {"platform/render/mesh.cpp", "#include \"platform/render/mesh.h\"\n#include \"platform/ui/rect.h\"\n", 0},
        {"platform/render/mesh.cpp", "#include \"core/game_manager.h\"\n", 1},
        {"platform/engine/engine.cpp", "#include \"platform/physics/physics.h\"\n", 1},
        {"platform/physics/world.cpp", "#include <btBulletDynamicsCommon.h>\n#include <SDL.h>\n", 1},
        {"racer/player.cpp", "#include \"racer/player.h\"\n#include \"platform/physics/rigid_body.h\"\n#include <vector>\n",
         0},
        {"racer/player.cpp", "#  include <SDL.h>\n#include <epoxy/gl.h>\n#include <sqlite3.h>\n", 3},
        {"content/level.cpp", "#include \"platform/render/gl_shader.h\"\n", 1},
        {"content/level.cpp", "#include \"app/lib/cli.h\"\n#include \"platform/app/app_window.h\"\n", 2},
        {"app/lib/session.cpp", "#include \"platform/services/sqlite_prefs_store.h\"\n#include <SDL.h>\n", 0},
        {"app/main.cpp", "#include \"app/lib/cli.h\"\n", 0},
        {"newfolder/thing.cpp", "", 1},
    };
    for (const Case& c : cases) {
        const auto found = Violations(c.path, c.text);
        std::string all;
        for (const auto& v : found) all += v + "\n";
        EXPECT_EQ(found.size(), c.violations) << c.path << ":\n" << c.text << all;
    }
    // The line names the file, the line and what was included.
    EXPECT_EQ(Violations("platform/ui/button.cpp", "\n#include \"ui/sound_manager.h\"\n"),
              std::vector<std::string>{"src/platform/ui/button.cpp:2: platform/ui may not include \"ui/sound_manager.h\""});
}

TEST(Layering, SourceTreeKeepsItsLayers) {
    const fs::path src = fs::path(DOWNROLL_SOURCE_DIR) / "src";
    std::vector<std::string> all;
    int files = 0;
    for (const auto& e : fs::recursive_directory_iterator(src)) {
        const auto ext = e.path().extension();
        if (!e.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
        std::ifstream f(e.path());
        std::stringstream text;
        text << f.rdbuf();
        for (auto& v : Violations(fs::relative(e.path(), src).generic_string(), text.str())) all.push_back(v);
        ++files;
    }
    ASSERT_GT(files, 0) << "no sources under " << src;
    std::string report;
    for (const auto& v : all) report += v + "\n";
    EXPECT_TRUE(all.empty()) << report;
}
}  // namespace
