#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "platform/engine/read_file.h"
#include "support/temp_folder.h"

namespace {
std::string Write(const std::filesystem::path& path, size_t size) {
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 131 + i / 977) & 0xFF);
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return bytes;
}
}  // namespace

// Sizes on both sides of the block it reads by, and none at all.
TEST(ReadFileTest, ReadsEveryByteOfFilesOfAnySize) {
    TempFolder folder;
    for (size_t size : {size_t{0}, size_t{1}, size_t{65535}, size_t{65536}, size_t{65537}, size_t{200003}}) {
        SCOPED_TRACE(size);
        const auto path = folder.Path() / std::to_string(size);
        const std::string written = Write(path, size);
        const auto text = ReadWholeFile(path);
        ASSERT_TRUE(text);
        EXPECT_EQ(*text, written);
        const auto bytes = ReadFileBytes(path);
        ASSERT_TRUE(bytes);
        EXPECT_EQ(std::string(bytes->begin(), bytes->end()), written);
    }
}

TEST(ReadFileTest, NothingForAMissingFileOrAFolder) {
    TempFolder folder;
    EXPECT_FALSE(ReadWholeFile(folder.Path() / "missing"));
    EXPECT_FALSE(ReadFileBytes(folder.Path() / "missing"));
    EXPECT_FALSE(ReadWholeFile(folder.Path()));
    EXPECT_FALSE(ReadFileBytes(folder.Path()));
}

// A device or pipe that never ends is refused once past the limit, with the reason.
TEST(ReadFileTest, AFileThatNeverEndsIsRefusedAsTooLarge) {
    ReadFailure why = ReadFailure::CannotRead;
    EXPECT_FALSE(ReadWholeFile("/dev/zero", &why));
    EXPECT_EQ(why, ReadFailure::TooLarge);
    EXPECT_NE(Describe(why).find("larger than 64 MB"), std::string::npos) << Describe(why);
    why = ReadFailure::TooLarge;
    EXPECT_FALSE(ReadFileBytes("/nonexistent/file", &why));
    EXPECT_EQ(why, ReadFailure::CannotRead);
    EXPECT_EQ(Describe(why), "cannot be read");
}

// A named pipe nobody writes to: read as empty at once, not waited on.
TEST(ReadFileTest, APipeWithNoWriterReadsAsEmpty) {
    TempFolder folder;
    const auto pipe = folder.Path() / "pipe";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    EXPECT_EQ(ReadWholeFile(pipe).value_or("(nothing)"), "");
}

// Only a read that may never end is given up at once on a stop; a regular file's is let finish,
// so a run stopped while it loads still ends by cleaning up.
TEST(ReadFileTest, OnlyWhatIsNotARegularFileMayWaitForEver) {
    TempFolder folder;
    const auto file = folder.Path() / "file";
    Write(file, 10);
    const auto fifo = folder.Path() / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    const struct {
        const char* what;
        int fd;
        bool mayWait;
    } cases[] = {
        {"a regular file", ::open(file.c_str(), O_RDONLY), false},
        {"a named pipe", ::open(fifo.c_str(), O_RDWR), true},  // read and write: the open does not wait
        {"a pipe", ends[0], true},
        {"a device", ::open("/dev/null", O_RDONLY), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_GE(c.fd, 0);
        EXPECT_EQ(MayWaitForEver(c.fd), c.mayWait);
        ::close(c.fd);
    }
    ::close(ends[1]);
}
