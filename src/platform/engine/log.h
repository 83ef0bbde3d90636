#pragma once
// Plain log lines; development lines appear only in development builds.
#include <functional>
#include <string>

class Log {
public:
    static void Info(const std::string& line);
    static void Warning(const std::string& line);
    static void Error(const std::string& line);
    static void Dev(const std::string& line);
    // Every line written, e.g. for the headless trace. Returns an id for RemoveListener.
    static int AddListener(std::function<void(const std::string&)> listener);
    static void RemoveListener(int id);
    // Whether lines also go to standard error.
    static void SetEcho(bool echo);
};
