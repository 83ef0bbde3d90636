/*
 * Scans /proc/self/status key by key; the result stays -1 when the file or its RssAnon line is
 * missing.
 */
#include "platform/engine/private_memory.h"

#include <fstream>
#include <string>

long PrivateMemoryKb() {
    std::ifstream status("/proc/self/status");
    std::string key;
    long kb = -1;
    while (status >> key) {
        if (key == "RssAnon:") {
            status >> kb;
            break;
        }
        status.ignore(256, '\n');
    }
    return kb;
}
