#pragma once
// A fresh folder of its own per test, removed with everything in it afterwards, so that two
// test runs sharing /tmp never write into each other's files.
#include "platform/engine/temporary_folder.h"

struct TempFolder : TemporaryFolder {
    explicit TempFolder(const std::string& prefix = "downroll-test") : TemporaryFolder(prefix) {}
};
