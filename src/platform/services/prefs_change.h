#pragma once
// One write or delete of a saved entry, as listeners see it.
#include <string>

struct PrefsChange {
    std::string key;
    int value = 0;         // the value written; 0 for a delete
    bool deleted = false;  // true for DeleteKey
    bool stored = true;    // false when it did not reach the backend (it is kept and tried again)
};
