#pragma once
// The game's version, as the build gives it ("0.1.0").
const char* GameVersion();
