#pragma once
// The interface of the level cycle, built under a canvas and wired to the managers.
class Transform;
class UIManager;
class GameManager;
class CollectiblesManager;
class DebugManager;
class UIRanking;
class GreetingsManager;
class CollectibleFXManager;
class SoundManager;
class HapticManager;

struct ScreensWiring {
    UIManager& ui;
    GameManager& game;
    CollectiblesManager& wallet;
    DebugManager& debug;
    UIRanking& ranking;
    GreetingsManager& greetings;
    CollectibleFXManager& effects;
    SoundManager& sound;
    HapticManager& haptics;
};

void BuildScreens(Transform& canvas, const ScreensWiring& w);
