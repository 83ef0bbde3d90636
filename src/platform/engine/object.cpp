/*
 * Turns a bad Ref dereference into one readable line on standard error, then aborts.
 */
#include "platform/engine/object.h"

#include <cxxabi.h>

#include <cstdio>
#include <cstdlib>

namespace {
std::string Readable(const std::type_info& t) {
    int status = 0;
    // The demangled name is malloc'd, hence the free; on failure the raw name is used.
    char* plain = abi::__cxa_demangle(t.name(), nullptr, nullptr, &status);
    std::string out = status == 0 && plain ? plain : t.name();
    std::free(plain);
    return out;
}
}  // namespace

void StopOnDeadRef(const std::type_info& refType, const Lifeline* life) {
    const std::string ref = "Ref<" + Readable(refType) + ">";
    std::string line;
    if (!life) {
        line = "empty " + ref + " dereferenced: it was never set";
    } else if (!life->type) {
        // No type is recorded unless MarkDestroyed ran.
        line = "dead " + ref + " dereferenced: its target was destroyed";
    } else {
        line = "dead " + ref + " dereferenced: its target, " + Readable(*life->type);
        // A GameObject's name is its own, another type's is introduced by "on": GameObject "Door",
        // but Collider on "Door".
        if (!life->name.empty()) line += (Readable(*life->type) == "GameObject" ? " \"" : " on \"") + life->name + "\"";
        line += ", was destroyed";
    }
    std::fprintf(stderr, "%s\n", line.c_str());
    std::fflush(stderr);
    std::abort();
}
