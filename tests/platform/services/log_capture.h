#pragma once
// Collects the warning lines logged while it lives, and keeps them off standard error.
#include <string>
#include <vector>

#include "platform/engine/log.h"

class LogCapture {
public:
    LogCapture() {
        Log::SetEcho(false);
        _id = Log::AddListener([this](const std::string& line) {
            if (line.starts_with("warning: ")) warnings.push_back(line);
        });
    }
    ~LogCapture() {
        Log::RemoveListener(_id);
        Log::SetEcho(true);
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<std::string> warnings;

private:
    int _id;
};
