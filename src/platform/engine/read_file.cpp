#include "platform/engine/read_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/engine/interrupt.h"
#include "platform/engine/open_at_once.h"

namespace {
// Block by block to the end: also right for files whose size is not known beforehand.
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
    if (MayWaitForEver(fd)) stopNow.emplace();
    Bytes bytes;
    constexpr std::size_t Block = 64 * 1024;
    std::size_t had = 0;
    for (;;) {
        if (had > MaxFileBytes) {
            ::close(fd);
            return fail(ReadFailure::TooLarge);
        }
        bytes.resize(had + Block);
        const ssize_t n = ::read(fd, bytes.data() + had, Block);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ::close(fd);
            return fail(ReadFailure::CannotRead);  // a folder, among others
        }
        had += static_cast<std::size_t>(n);
        if (n == 0) break;
    }
    ::close(fd);
    bytes.resize(had);
    if (had > MaxFileBytes) return fail(ReadFailure::TooLarge);
    return bytes;
}
}  // namespace

bool MayWaitForEver(int fd) {
    struct stat st {};
    return ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode);
}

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
