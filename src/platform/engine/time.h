#pragma once
// Game clock. Inside fixed steps `time` is the fixed clock and `deltaTime` the step.
class Time {
public:
    static float time();
    static float deltaTime();
    static float fixedDeltaTime();
    static float unscaledDeltaTime();
    static int frameCount();
    static double timeAsDouble();
};
