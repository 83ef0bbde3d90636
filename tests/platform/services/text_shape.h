#pragma once
// Whether text has a fixed shape: '#' stands for any digit, every other character for itself.
// (Kept off std::regex, which trips GCC 12's uninitialised-use warnings under sanitizers.)
#include <cctype>
#include <string>

inline bool HasShape(const std::string& text, const std::string& shape) {
    if (text.size() != shape.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool ok = shape[i] == '#' ? std::isdigit(static_cast<unsigned char>(text[i])) != 0 : text[i] == shape[i];
        if (!ok) return false;
    }
    return true;
}
