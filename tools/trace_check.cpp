// Checks a headless run's trace against a list of expectations, one JSON object per line:
//   {"kind":"state","value":"Play"}      a trace line containing these fields, after the previous match
//   {"not":{"kind":"state","value":"Fail"}}  no such line from the previous match to the end
//   {"kind":"screens","visible":{"$has":["Tuto"]}}  an array that holds at least these
// Lines starting with // are comments. Exit 0 when all hold, else 1 with the first that did not.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

using nlohmann::json;

namespace {
// Every field of `want` is in `have` with an equal value (objects compared the same way).
bool Contains(const json& have, const json& want) {
    if (want.is_object() && want.contains("$has")) {
        if (!have.is_array()) return false;
        for (auto& item : want["$has"])
            if (std::find(have.begin(), have.end(), item) == have.end()) return false;
        return true;
    }
    if (!want.is_object()) return have == want;
    if (!have.is_object()) return false;
    for (auto& [k, v] : want.items())
        if (!have.contains(k) || !Contains(have[k], v)) return false;
    return true;
}

bool ReadLines(const char* path, std::vector<json>& out, bool comments) {
    std::ifstream in(path);
    if (!in) {
        std::fprintf(stderr, "%s: cannot be read\n", path);
        return false;
    }
    std::string line;
    for (int n = 1; std::getline(in, line); ++n) {
        if (line.empty() || (comments && line.rfind("//", 0) == 0)) continue;
        try {
            out.push_back(json::parse(line));
        } catch (const json::parse_error& e) {
            std::fprintf(stderr, "%s:%d: not a JSON object (%s)\n", path, n, e.what());
            return false;
        }
    }
    return true;
}
}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: trace_check TRACE EXPECTATIONS\n");
        return 2;
    }
    std::vector<json> trace, expect;
    if (!ReadLines(argv[1], trace, false) || !ReadLines(argv[2], expect, true)) return 2;
    size_t at = 0;
    for (size_t i = 0; i < expect.size(); ++i) {
        const json& e = expect[i];
        if (e.contains("not")) {
            for (size_t j = at; j < trace.size(); ++j)
                if (Contains(trace[j], e["not"])) {
                    std::fprintf(stderr, "%s: expectation %zu %s: found at trace line %zu: %s\n", argv[2], i + 1,
                                 e.dump().c_str(), j + 1, trace[j].dump().c_str());
                    return 1;
                }
            continue;
        }
        size_t j = at;
        while (j < trace.size() && !Contains(trace[j], e)) ++j;
        if (j == trace.size()) {
            std::fprintf(stderr, "%s: expectation %zu %s: not found after trace line %zu\n", argv[2], i + 1,
                         e.dump().c_str(), at);
            return 1;
        }
        at = j + 1;
    }
    std::printf("%s: %zu expectations hold\n", argv[2], expect.size());
    return 0;
}
