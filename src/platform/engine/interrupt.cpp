#include "platform/engine/interrupt.h"

#include <signal.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>

namespace {
volatile std::sig_atomic_t caught = 0;
volatile std::sig_atomic_t atOnce = 0;
constexpr int Watched[] = {SIGINT, SIGTERM, SIGHUP};

void Default(int sig) {
    struct sigaction plain {};
    plain.sa_handler = SIG_DFL;
    sigemptyset(&plain.sa_mask);
    sigaction(sig, &plain, nullptr);
}

extern "C" void OnSignal(int sig) {
    if (caught != 0 || atOnce > 0) {  // asked twice, the run may be stuck: no more waiting for it
        Default(sig);
        raise(sig);
        return;
    }
    caught = sig;
}
}  // namespace

void Interrupt::Watch() {
    struct sigaction on {};
    on.sa_handler = OnSignal;
    sigemptyset(&on.sa_mask);
    on.sa_flags = SA_RESTART;  // reads and writes carry on; the loop looks at the end of its frame
    for (int sig : Watched) {
        // One ignored on entry stays ignored: nohup and a shell's background jobs ask for that.
        struct sigaction was {};
        if (sigaction(sig, nullptr, &was) == 0 && was.sa_handler == SIG_IGN) continue;
        sigaction(sig, &on, nullptr);
    }
}

int Interrupt::Caught() { return caught; }

void Interrupt::EndAsCaught() {
    const int sig = caught;
    if (sig == 0) return;
    std::fflush(nullptr);
    Default(sig);
    raise(sig);
    _exit(128 + sig);  // only if the signal is blocked
}

Interrupt::AtOnce::AtOnce() { atOnce = atOnce + 1; }
Interrupt::AtOnce::~AtOnce() { atOnce = atOnce - 1; }
