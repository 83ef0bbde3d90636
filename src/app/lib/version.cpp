/*
 * Supplies the version string, "0.0.0" when the build defines none.
 */
#include "app/lib/version.h"

#ifndef DOWNROLL_VERSION
#define DOWNROLL_VERSION "0.0.0"
#endif

const char* GameVersion() { return DOWNROLL_VERSION; }
