#include "app/lib/cli.h"

int main(int argc, char** argv) { return RunDownroll(argc, argv); }
