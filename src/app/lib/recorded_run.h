#pragma once
// A fresh engine for a run that writes no files: the fuzz targets and the benchmarks start
// from here, then load their content and boot.

// Resets the engine, the application and the input, seeds the random numbers with 1, silences
// the log's echo, and installs an empty memory store for saves and recording analytics and
// haptics.
void ResetForRecordedRun();
