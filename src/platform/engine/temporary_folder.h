#pragma once
// A fresh folder of its own under the system's temporary folder ($TMPDIR, else /tmp), removed
// with everything in it when this goes, whichever way the code that made it is left.
#include <filesystem>
#include <string>

class TemporaryFolder {
public:
    // Named prefix-XXXXXX. Throws std::runtime_error, saying where, when it cannot be made.
    explicit TemporaryFolder(const std::string& prefix);
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::filesystem::path& Path() const { return _path; }

private:
    std::filesystem::path _path;
};
