/*
 * Replaces a file in one step: the text goes to a temporary file beside the target, is synced and
 * then renamed over it.
 */
#include "platform/services/atomic_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

bool WriteFileAtomically(const std::filesystem::path& path, const std::string& text) {
    const std::string tmp = path.string() + ".tmp-" + std::to_string(::getpid());
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    size_t done = 0;
    while (done < text.size()) {
        // write may take fewer bytes than asked, so the loop goes on from `done`.
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    const bool ok = done == text.size() && ::fsync(fd) == 0;
    ::close(fd);
    if (!ok || std::rename(tmp.c_str(), path.c_str()) != 0) {
        std::remove(tmp.c_str());
        return false;
    }
    return true;
}
