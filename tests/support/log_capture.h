#pragma once
// Collects the lines logged while it lives, and keeps them off standard error (echo stays off
// afterwards: a test's output is gtest's own).
#include <string>
#include <vector>

#include "platform/engine/log.h"

class LogCapture {
public:
    LogCapture() {
        Log::SetEcho(false);
        _id = Log::AddListener([this](const std::string& line) {
            lines.push_back(line);
            if (line.starts_with("warning: ")) warnings.push_back(line);
        });
    }
    ~LogCapture() { Log::RemoveListener(_id); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    bool Contains(const std::string& part) const {
        for (const std::string& l : lines)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }

    std::vector<std::string> lines;
    std::vector<std::string> warnings;  // the lines that start with "warning: "

private:
    int _id;
};
