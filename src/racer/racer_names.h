#pragma once
// The racers' wheels by name: the player's first, then the bots' in their usual order.
constexpr const char* PlayerWheelName = "Wheel_Blue";
constexpr const char* BotWheelNames[] = {"Wheel_Red", "Wheel_Orange", "Wheel_Yellow", "Wheel_Purple", "Wheel_Green"};
constexpr const char* RacerWheelNames[] = {"Wheel_Blue", "Wheel_Red", "Wheel_Orange", "Wheel_Yellow", "Wheel_Purple",
                                           "Wheel_Green"};
