#pragma once
// For benchmarks: when DOWNROLL_STARTUP_REPORT names a file, the run writes there how long
// the launch took (to the first drawn frame and to the first screen a player can tap) and,
// at exit, its peak resident memory. With DOWNROLL_STARTUP_QUIT set it quits once the first
// interactive screen is up. With DOWNROLL_FPS_AFTER=S it also times every frame drawn after
// S seconds of game time and reports the frames drawn per second of wall time, and the most
// private resident memory (RssAnon) seen meanwhile; a window then draws unpaced, without
// waiting for the screen.
class StartupProbe {
public:
    static void Begin();        // first thing in main
    static bool TimesFrames();  // DOWNROLL_FPS_AFTER is set
    static void AfterDraw();    // after each drawn frame
    static void Finish();       // at exit
};
