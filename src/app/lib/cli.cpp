#include "app/lib/cli.h"

#include <cstdio>

int RunDownroll(int, char**) {
    std::puts("downroll: not built yet");
    return 0;
}
