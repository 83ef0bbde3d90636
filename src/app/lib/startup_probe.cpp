#include "app/lib/startup_probe.h"

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "core/tags.h"
#include "platform/engine/application.h"
#include "platform/engine/game_object.h"
#include "platform/engine/private_memory.h"
#include "platform/engine/time.h"

namespace {
using Clock = std::chrono::steady_clock;
struct State {
    const char* path = nullptr;
    Clock::time_point start;
    double firstFrameMs = -1, interactiveMs = -1;
    double fpsAfter = -1;  // game seconds
    int timedFrames = 0;
    Clock::time_point timingFrom;
    double cpuFromMs = 0;  // the process's CPU time, every thread, when timing began
    long rssAnonKb = -1;   // the most private memory seen while frames were timed
};
State& S() {
    static State s;
    return s;
}
// User and system time of every thread so far: a frame's cost that waiting on a busy machine
// does not inflate the way it does the wall clock.
double CpuMs() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto ms = [](const timeval& t) { return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

double Elapsed() { return std::chrono::duration<double, std::milli>(Clock::now() - S().start).count(); }

void Write(long maxRssKb) {
    nlohmann::json j = {{"first_frame_ms", S().firstFrameMs}, {"first_interactive_ms", S().interactiveMs}};
    if (S().timedFrames > 1) {
        const double seconds = std::chrono::duration<double>(Clock::now() - S().timingFrom).count();
        j["frames_timed"] = S().timedFrames;
        j["draw_fps"] = (S().timedFrames - 1) / seconds;
        j["cpu_ms_per_frame"] = (CpuMs() - S().cpuFromMs) / (S().timedFrames - 1);
    }
    if (maxRssKb > 0) j["peak_rss_mb"] = static_cast<double>(maxRssKb) / 1024.0;
    if (S().rssAnonKb > 0) j["rss_anon_mb"] = static_cast<double>(S().rssAnonKb) / 1024.0;
    std::ofstream(S().path) << j.dump() << '\n';
}
}  // namespace

void StartupProbe::Begin() {
    S().start = Clock::now();
    S().path = std::getenv("DOWNROLL_STARTUP_REPORT");
    if (const char* after = std::getenv("DOWNROLL_FPS_AFTER")) S().fpsAfter = std::atof(after);
}

bool StartupProbe::TimesFrames() { return S().path && S().fpsAfter >= 0; }

void StartupProbe::AfterDraw() {
    State& s = S();
    if (!s.path) return;
    if (s.fpsAfter >= 0 && Time::time() >= s.fpsAfter) {
        if (s.timedFrames++ == 0) {
            s.timingFrom = Clock::now();
            s.cpuFromMs = CpuMs();
        }
        // Once a second or so: reading it costs far less than a frame, but not nothing.
        if (s.timedFrames % 64 == 1) s.rssAnonKb = std::max(s.rssAnonKb, PrivateMemoryKb());
    }
    if (s.interactiveMs >= 0) return;
    if (s.firstFrameMs < 0) s.firstFrameMs = Elapsed();
    // Interactive: the call-to-action is up and no loading cover hides it.
    if (GameObject::Find(names::ScreenCTA) && !GameObject::Find(names::PlayerLoading)) {
        s.interactiveMs = Elapsed();
        Write(0);
        if (std::getenv("DOWNROLL_STARTUP_QUIT")) Application::Quit();
    }
}

void StartupProbe::Finish() {
    if (!S().path) return;
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    Write(usage.ru_maxrss);
}
