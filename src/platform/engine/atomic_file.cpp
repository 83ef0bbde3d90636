#include "platform/engine/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/engine/open_at_once.h"

namespace {
bool WriteAll(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// A device, a pipe or a socket named as the target takes the text as it is: renaming a file
// over it would put a plain file where /dev/null was.
bool WriteInPlace(const std::filesystem::path& path, const std::string& text) {
    const int fd = OpenAtOnce(path, O_WRONLY);  // a pipe nobody reads refuses at once
    if (fd < 0) return false;
    const bool ok = WriteAll(fd, text);
    return ::close(fd) == 0 && ok;
}
}  // namespace

bool WriteFileAtomically(const std::filesystem::path& path, const std::string& text, Durability durability) {
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) return false;
        if (!S_ISREG(st.st_mode)) return WriteInPlace(path, text);
    }
    const std::string tmp = path.string() + ".tmp-" + std::to_string(::getpid());
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    const bool written = WriteAll(fd, text) && (durability == Durability::Replaced || ::fsync(fd) == 0);
    const bool ok = ::close(fd) == 0 && written;
    if (!ok || std::rename(tmp.c_str(), path.c_str()) != 0) {
        std::remove(tmp.c_str());
        return false;
    }
    return true;
}
