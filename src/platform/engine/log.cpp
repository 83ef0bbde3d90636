/*
 * Writes each line to standard error while echo is on, then hands it to the listeners in the order
 * they were added.
 */
#include "platform/engine/log.h"

#include <cstdio>
#include <utility>
#include <vector>

#include "platform/engine/application.h"

namespace {
struct LogState {
    std::vector<std::pair<int, std::function<void(const std::string&)>>> listeners;
    int nextId = 0;
    bool echo = true;
};
LogState& State() {
    static LogState s;
    return s;
}
void Write(const std::string& line) {
    if (State().echo) std::fprintf(stderr, "%s\n", line.c_str());
    // A listener may add or remove listeners during the call, so the loop walks a copy: one
    // removed midway still gets this line.
    auto copy = State().listeners;
    for (auto& [id, l] : copy) l(line);
}
}  // namespace

void Log::Info(const std::string& line) { Write(line); }
void Log::Warning(const std::string& line) { Write("warning: " + line); }
void Log::Error(const std::string& line) { Write("error: " + line); }
void Log::Dev(const std::string& line) {
    if (Application::isDevelopmentBuild()) Write(line);
}
int Log::AddListener(std::function<void(const std::string&)> l) {
    // Ids count up from 1 and are not reused, so a stale id removes nothing.
    State().listeners.emplace_back(++State().nextId, std::move(l));
    return State().nextId;
}
void Log::RemoveListener(int id) {
    std::erase_if(State().listeners, [id](auto& p) { return p.first == id; });
}
void Log::SetEcho(bool echo) { State().echo = echo; }
