#pragma once
#include <string>

// The saved entries the game keeps between runs, with their keys and defaults.
class PlayerPrefsManager {
public:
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
};
