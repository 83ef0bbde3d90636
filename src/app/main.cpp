#include "app/lib/cli.h"
#include "app/lib/startup_probe.h"

int main(int argc, char** argv) {
    StartupProbe::Begin();
    const int status = RunDownroll(argc, argv);
    StartupProbe::Finish();
    return status;
}
