#pragma once
// The nicknames shown over the bots; a bot picks one when it joins a race.
#include <array>
#include <cstddef>
#include <string>

class BotNames {
public:
    static constexpr std::size_t Count = 2999;

    BotNames() = delete;

    // One entry of the table at random; a reference into the table, so nothing is copied.
    static const std::string& GetRandomName();
    // The whole table, built on first use and never changed afterwards.
    static const std::array<std::string, Count>& Names();
};
