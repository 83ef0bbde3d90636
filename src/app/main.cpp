#include "app/lib/cli.h"
#include "app/lib/startup_probe.h"
#include "platform/engine/interrupt.h"

int main(int argc, char** argv) {
    StartupProbe::Begin();
    const int status = RunDownroll(argc, argv);
    StartupProbe::Finish();
    Interrupt::EndAsCaught();  // a run cut short ends as the signal would have ended it
    return status;
}
