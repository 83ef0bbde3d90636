#pragma once
// No window could be opened: no display, or no GL 3.3 context on it.
#include <stdexcept>
#include <string>

class DisplayError : public std::runtime_error {
public:
    explicit DisplayError(const std::string& why) : std::runtime_error(why) {}
};
