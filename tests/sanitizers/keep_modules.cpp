// Preloaded in the sanitizer runs: shared libraries (the GL and window drivers) stay mapped
// until the process ends, so the leak checker sees what they still hold and can name them,
// instead of reporting their memory as leaked from an unknown module after they unload.
extern "C" int dlclose(void*) { return 0; }
