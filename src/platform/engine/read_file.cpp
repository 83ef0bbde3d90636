#include "platform/engine/read_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/engine/interrupt.h"
#include "platform/engine/open_at_once.h"

namespace {
// A regular file's size as it is now; nothing for anything else (a pipe, a terminal, a device).
std::optional<std::size_t> RegularFileSize(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    return static_cast<std::size_t>(std::max<off_t>(st.st_size, 0));
}

// To the end, whatever the size said beforehand: a file may grow or shrink while it is read,
// and a pipe has none. A regular file is read into one buffer of its size and one byte more,
// so that the read which finds the end needs no more room; anything longer grows by blocks.
template <class Bytes>
std::optional<Bytes> ReadAll(const std::filesystem::path& path, ReadFailure* why) {
    const auto fail = [&](ReadFailure f) -> std::optional<Bytes> {
        if (why) *why = f;
        return std::nullopt;
    };
    // A named pipe with no writer reads as empty.
    const int fd = OpenAtOnce(path, O_RDONLY);
    if (fd < 0) return fail(ReadFailure::CannotRead);
    // A pipe or a terminal may keep the read waiting for ever: a stop meanwhile ends the run.
    std::optional<Interrupt::AtOnce> stopNow;
    const std::optional<std::size_t> size = RegularFileSize(fd);
    if (!size) stopNow.emplace();
    constexpr std::size_t Block = 64 * 1024;
    Bytes bytes;
    bytes.resize(size && *size > 0 ? std::min(*size, MaxFileBytes) + 1 : Block);
    std::size_t had = 0;
    for (;;) {
        if (had == bytes.size()) {
            if (had > MaxFileBytes) {
                ::close(fd);
                return fail(ReadFailure::TooLarge);
            }
            bytes.resize(had + Block);
        }
        const ssize_t n = ::read(fd, bytes.data() + had, bytes.size() - had);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ::close(fd);
            return fail(ReadFailure::CannotRead);  // a folder, among others
        }
        if (n == 0) break;
        had += static_cast<std::size_t>(n);
    }
    ::close(fd);
    bytes.resize(had);
    if (had > MaxFileBytes) return fail(ReadFailure::TooLarge);
    return bytes;
}
}  // namespace

bool MayWaitForEver(int fd) { return !RegularFileSize(fd); }

std::string Describe(ReadFailure failure) {
    return failure == ReadFailure::TooLarge
               ? "is larger than " + std::to_string(MaxFileBytes >> 20) + " MB, more than any file the game reads"
               : "cannot be read";
}

std::optional<std::string> ReadWholeFile(const std::filesystem::path& path, ReadFailure* why) {
    return ReadAll<std::string>(path, why);
}

std::optional<std::vector<std::uint8_t>> ReadFileBytes(const std::filesystem::path& path, ReadFailure* why) {
    return ReadAll<std::vector<std::uint8_t>>(path, why);
}
