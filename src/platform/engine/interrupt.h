#pragma once
// Ctrl-C, a hang-up or a kill asked of a run without a window. A run that watches for them
// stops at the end of its frame and ends as it always does (its files closed, its temporary
// folders removed), then ends as the signal would have ended it, so a shell sees the usual
// status. A second signal ends it at once.
class Interrupt {
public:
    // From now on SIGINT, SIGTERM and SIGHUP are caught, but for any ignored already (nohup).
    // A window run leaves them to SDL.
    static void Watch();
    // The signal that came, or 0.
    static int Caught();
    // Dies of the caught signal; returns only when none came.
    static void EndAsCaught();

    // While one lives, a stop ends the run at once, as if nothing watched: a read that may wait
    // for ever (a script typed on a terminal, a pipe) is not left to finish first.
    class AtOnce {
    public:
        AtOnce();
        ~AtOnce();
        AtOnce(const AtOnce&) = delete;
        AtOnce& operator=(const AtOnce&) = delete;
    };
};
