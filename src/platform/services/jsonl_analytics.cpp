#include "platform/services/jsonl_analytics.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <nlohmann/json.hpp>
#include <system_error>

#include "platform/engine/log.h"
#include "platform/services/utc_time.h"

JsonlAnalytics::JsonlAnalytics(const std::filesystem::path& dataDir) : _dir(dataDir), _path(dataDir / "analytics.jsonl") {
    std::error_code ec;
    std::filesystem::create_directories(_dir, ec);  // a failure shows at the first event
}

void JsonlAnalytics::Record(const nlohmann::json& event) {
    std::string line;
    try {
        nlohmann::ordered_json out;
        out["time"] = UtcTime::IsoMillisNow();
        for (auto& [k, v] : event.items()) out[k] = v;
        // Invalid UTF-8 in a level name is replaced rather than thrown on.
        line = out.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    } catch (const std::exception& e) {
        if (!_warned) Log::Warning(std::string("cannot write analytics event: ") + e.what());
        _warned = true;
        return;
    }
    std::string problem;
    if (Append(line, problem) || _warned) return;
    Log::Warning("cannot write analytics to " + _path.string() + ": " + problem);
    _warned = true;
}

// One write() with O_APPEND, so a line is never interleaved with another writer's.
bool JsonlAnalytics::Append(const std::string& line, std::string& problem) {
    std::error_code ec;
    if (!std::filesystem::is_directory(_dir, ec)) std::filesystem::create_directories(_dir, ec);
    const int fd = ::open(_path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        problem = std::strerror(errno);
        return false;
    }
    struct stat st {};
    const off_t start = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) ? st.st_size : -1;
    std::string text = line;
    char last = '\n';
    if (start > 0 && ::pread(fd, &last, 1, start - 1) == 1 && last != '\n') text.insert(text.begin(), '\n');
    const char* p = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            problem = n < 0 ? std::strerror(errno) : "nothing written";
            // Take the cut line back off (appends leave the offset at its end); should that
            // fail, the next line still starts on a line of its own.
            const auto written = static_cast<off_t>(text.size() - left);
            const off_t end = ::lseek(fd, 0, SEEK_CUR);
            if (written > 0 && end >= written) {
                [[maybe_unused]] const int undone = ::ftruncate(fd, end - written);
            }
            ::close(fd);
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    if (::close(fd) != 0) {
        problem = std::strerror(errno);
        return false;
    }
    return true;
}
