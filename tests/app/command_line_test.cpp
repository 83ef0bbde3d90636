// What the binary answers to bad flags, bad files and failing scripts: a status and one line.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {
struct Outcome {
    int status;
    std::string errors;
};

Outcome RunWith(const std::string& args) {
    const std::string err = ::testing::TempDir() + "/downroll-cli-errors.txt";
    const int raw = std::system((std::string(DOWNROLL_BINARY) + " " + args + " >/dev/null 2>" + err).c_str());
    std::ifstream in(err);
    std::string all, line;
    while (std::getline(in, line))
        if (line != "hey") all += line + "\n";
    return {WEXITSTATUS(raw), all};
}

std::string Script(const std::string& name, const std::string& body) {
    const std::string path = ::testing::TempDir() + "/" + name;
    std::ofstream(path) << body;
    return path;
}

struct Case {
    const char* name;
    std::string args;
    int status;
    const char* says;
};
}  // namespace

TEST(CommandLineTest, BadFlagsAndFilesExitTwoAndFailingScriptsOneWithALineSayingWhy) {
    const std::string data = " --data-dir " + ::testing::TempDir() + "/downroll-cli-data";
    const Case cases[] = {
        {"unknown flag", "--bogus", 2, "unknown flag '--bogus'"},
        {"flag without its value", "--headless --seed", 2, "--seed: expected a value"},
        {"levels without autoplay", "--headless --levels 1-2", 2, "--levels goes with --autoplay"},
        {"level zero", "--headless --level 0", 2, "--level: expected a level number from 1"},
        {"level past the last", "--headless --level 99" + data, 2, "level 99: expected a level from 1 to "},
        {"script level zero", "--headless --script " + Script("zero.json", R"({"level": 0, "steps": []})") + data, 1,
         "level: expected a level number from 1"},
        {"missing script", "--headless --script /nonexistent/script.json" + data, 2, "cannot be read"},
        {"script that is not JSON", "--headless --script " + Script("notjson.json", "{steps: [") + data, 2, "not valid JSON"},
        {"unknown step", "--headless --script " + Script("jump.json", R"({"steps": [{"jump": 1}]})") + data, 1,
         "steps[0]: unknown step 'jump'"},
        {"bad value", "--headless --script " + Script("hold.json", R"({"steps": [{"hold": 3}]})") + data, 1,
         "'hold' expects true or false"},
        {"wait that times out", "--headless --script " + Script("wait.json", R"({"steps": [{"wait_until": "Win", "timeout": 0.5}]})") + data,
         1, "timed out waiting for Win (state is Idle)"},
        {"tap on nothing", "--headless --script " + Script("tap.json", R"({"steps": [{"tap": "NoSuchButton"}]})") + data, 1,
         "no interface object named 'NoSuchButton'"},
    };
    for (const Case& c : cases) {
        const Outcome o = RunWith(c.args);
        EXPECT_EQ(o.status, c.status) << c.name;
        EXPECT_NE(o.errors.find(c.says), std::string::npos) << c.name << ": " << o.errors;
    }
}
