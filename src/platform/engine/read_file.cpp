#include "platform/engine/read_file.h"

#include <fstream>

namespace {
// Block by block to the end: also right for files whose size is not known beforehand.
template <class Bytes>
std::optional<Bytes> ReadAll(const std::filesystem::path& path, ReadFailure* why) {
    const auto fail = [&](ReadFailure f) -> std::optional<Bytes> {
        if (why) *why = f;
        return std::nullopt;
    };
    std::ifstream in(path, std::ios::binary);
    if (!in) return fail(ReadFailure::CannotRead);
    Bytes bytes;
    constexpr std::size_t Block = 64 * 1024;
    for (;;) {
        const std::size_t had = bytes.size();
        if (had > MaxFileBytes) return fail(ReadFailure::TooLarge);
        bytes.resize(had + Block);
        in.read(reinterpret_cast<char*>(bytes.data() + had), static_cast<std::streamsize>(Block));
        bytes.resize(had + static_cast<std::size_t>(in.gcount()));
        if (!in) break;
    }
    if (in.bad()) return fail(ReadFailure::CannotRead);
    if (bytes.size() > MaxFileBytes) return fail(ReadFailure::TooLarge);
    return bytes;
}
}  // namespace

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
