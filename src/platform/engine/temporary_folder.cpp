/*
 * The constructor picks a base folder, has mkdtemp create a unique one in it and keeps that path
 * for the destructor to delete.
 */
#include "platform/engine/temporary_folder.h"

#include <stdlib.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <system_error>

TemporaryFolder::TemporaryFolder(const std::string& prefix) {
    const char* given = std::getenv("TMPDIR");
    const std::filesystem::path base = given && *given ? given : "/tmp";
    std::error_code ec;
    if (!std::filesystem::is_directory(base, ec))
        throw std::runtime_error("TMPDIR: expected a folder for temporary files, but " + base.string() + " is not one");
    std::string pattern = (base / (prefix + "-XXXXXX")).string();
    // mkdtemp overwrites the six X in place, so pattern holds the real name afterwards.
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a temporary folder in " + base.string() + ": " + std::strerror(errno));
    _path = pattern;
}

TemporaryFolder::~TemporaryFolder() {
    std::error_code ec;
    // The error_code form keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(_path, ec);
}
