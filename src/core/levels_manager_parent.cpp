/*
 * Every loader method here throws an error naming itself, so a subclass lacking an override fails
 * when that method is called, not at compile time.
 */
#include "core/levels_manager_parent.h"

#include <stdexcept>

namespace {
// Being noreturn lets GetCurrentZoningIndex omit a return value.
[[noreturn]] void NotImplemented(const char* what) {
    throw std::logic_error(std::string("LevelsManagerParent::") + what + " is not implemented");
}
}  // namespace

void LevelsManagerParent::LoadLevelOnOpening() { NotImplemented("LoadLevelOnOpening"); }
void LevelsManagerParent::LoadLevelByIndex(int) { NotImplemented("LoadLevelByIndex"); }
void LevelsManagerParent::LoadLevelFromPlayerPrefs() { NotImplemented("LoadLevelFromPlayerPrefs"); }
int LevelsManagerParent::GetCurrentZoningIndex() { NotImplemented("GetCurrentZoningIndex"); }
