#pragma once
#include <string>

// The saved entries the game keeps between runs, with their keys and defaults. A damaged or
// tampered store is read into each entry's valid range, with one warning per bad value, so
// nothing downstream sees a level 0, a negative purchase or a count that could overflow.
class PlayerPrefsManager {
public:
    // Valid ranges: far beyond what play reaches, small enough that a count plus a level's
    // gains (and a level plus one) stay inside a 32-bit integer.
    static constexpr int MaxLevel = 1'000'000;
    static constexpr int MaxCollectibles = 999'999'999;
    static constexpr int MaxPowerupLevel = 100;

    static void EraseAll();
    static void EraseLevels();
    static void EraseCollectibles();
    static void SaveLevel(int level);
    static int GetLevel();
    static void SetSound(int value);
    static int GetSound();
    static void SetVibe(int value);
    static int GetVibe();
    static void SetCollectibles(int value);
    static int GetCollectibles();
    static void SetPowerupLevel(const std::string& key, int level);
    static int GetPowerupLevel(const std::string& key);
    // count + gain, held within 0..MaxCollectibles.
    static int AddToCount(int count, long long gain);
};
