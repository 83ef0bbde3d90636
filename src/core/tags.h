#pragma once
// Every tag and every object name that code looks up, spelled once: a typo in a bare string
// would silently switch a rule off, a typo in a constant does not compile.

namespace tags {
// Track surfaces the wheels stand on and the camera ignores.
inline constexpr const char* MainGround = "MainGround";
inline constexpr const char* Cloud = "Cloud";
// Trigger volumes along the track and what a racer does inside them.
inline constexpr const char* Dead = "Dead";
inline constexpr const char* TriggerGoal = "TriggerGoal";
inline constexpr const char* TriggerSlide = "TriggerSlide";
inline constexpr const char* TriggerFreeFall = "TriggerFreeFall";
inline constexpr const char* Boost = "Boost";
inline constexpr const char* Diamond = "Diamond";
// A racer's push volume, and the player's wheel among the six.
inline constexpr const char* Player = "Player";
inline constexpr const char* MainPlayerWheel = "MainPlayerWheel";
}  // namespace tags

namespace names {
// The racers' wheels.
inline constexpr const char* WheelBlue = "Wheel_Blue";
inline constexpr const char* WheelRed = "Wheel_Red";
inline constexpr const char* WheelOrange = "Wheel_Orange";
inline constexpr const char* WheelYellow = "Wheel_Yellow";
inline constexpr const char* WheelPurple = "Wheel_Purple";
inline constexpr const char* WheelGreen = "Wheel_Green";
// A level's root and its finishing wall.
inline constexpr const char* Level = "Level";
inline constexpr const char* BricksEnding = "BricksEnding";
inline constexpr const char* Brick = "Brick";
// Screens and buttons that the autopilot, the Enter key and the startup probe press or wait for.
inline constexpr const char* ScreenCTA = "ScreenCTA";
inline constexpr const char* PlayerLoading = "PlayerLoading";
inline constexpr const char* NextButton = "NextButton";
inline constexpr const char* TryAgainButton = "TryAgainButton";
inline constexpr const char* RestartButton = "RestartButton";
}  // namespace names

// The racers' wheels by name: the player's first, then the bots' in their usual order.
inline constexpr const char* PlayerWheelName = names::WheelBlue;
inline constexpr const char* BotWheelNames[] = {names::WheelRed, names::WheelOrange, names::WheelYellow, names::WheelPurple,
                                                names::WheelGreen};
inline constexpr const char* RacerWheelNames[] = {names::WheelBlue,   names::WheelRed,    names::WheelOrange,
                                                  names::WheelYellow, names::WheelPurple, names::WheelGreen};
