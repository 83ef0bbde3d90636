#include "platform/engine/read_file.h"

#include <fstream>

namespace {
// Block by block to the end: also right for files whose size is not known beforehand.
template <class Bytes>
std::optional<Bytes> ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    Bytes bytes;
    constexpr std::size_t Block = 64 * 1024;
    for (;;) {
        const std::size_t had = bytes.size();
        bytes.resize(had + Block);
        in.read(reinterpret_cast<char*>(bytes.data() + had), static_cast<std::streamsize>(Block));
        bytes.resize(had + static_cast<std::size_t>(in.gcount()));
        if (!in) break;
    }
    if (in.bad()) return std::nullopt;
    return bytes;
}
}  // namespace

std::optional<std::string> ReadWholeFile(const std::filesystem::path& path) { return ReadAll<std::string>(path); }

std::optional<std::vector<std::uint8_t>> ReadFileBytes(const std::filesystem::path& path) {
    return ReadAll<std::vector<std::uint8_t>>(path);
}
