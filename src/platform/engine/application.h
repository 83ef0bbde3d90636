#pragma once
// Build flags, frame-rate target and quitting.
class Application {
public:
    static bool isDevelopmentBuild();
    static bool isEditor();
    static void SetDevelopmentBuild(bool on);
    static void SetEditor(bool on);
    static int targetFrameRate();
    static void SetTargetFrameRate(int fps);
    // Asks the loop to stop after this frame; quit hooks run once. A caught stop asks it too.
    static void Quit();
    static bool QuitRequested();
    static void ResetForTests();
};
