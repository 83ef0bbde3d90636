/*
 * Sets O_NONBLOCK for the open alone, then clears it through fcntl; if that fails, the descriptor
 * is closed first.
 */
#include "platform/engine/open_at_once.h"

#include <fcntl.h>
#include <unistd.h>

int OpenAtOnce(const std::filesystem::path& path, int flags) {
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return -1;
    const int now = ::fcntl(fd, F_GETFL);
    if (now < 0 || ::fcntl(fd, F_SETFL, now & ~O_NONBLOCK) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}
