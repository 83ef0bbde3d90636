// Whole-file writes: a plain file is replaced whole or not at all; anything else named as the
// target (a pipe, as /dev/null is a device) is written into, never renamed over.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <future>
#include <string>

#include "platform/engine/atomic_file.h"
#include "platform/engine/read_file.h"
#include "support/file_size_limit.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;

namespace {
std::string Text(size_t size) {
    std::string s(size, 'a');
    for (size_t i = 0; i < size; ++i) s[i] = static_cast<char>('a' + i % 26);
    return s;
}

bool OnlyTheFile(const fs::path& folder) {
    size_t n = 0;
    for (const auto& e : fs::directory_iterator(folder)) n += e.path().filename() == "target" ? 1 : 100;
    return n == 1;
}
}  // namespace

TEST(AtomicFileTest, APlainFileIsReplacedWholeOrKeptAsItWas) {
    // Whether or not the write waits for the disk, a running game only ever sees one whole file.
    for (const Durability durability : {Durability::Flushed, Durability::Replaced}) {
        SCOPED_TRACE(durability == Durability::Flushed ? "flushed" : "replaced");
        TempFolder folder;
        const fs::path target = folder.Path() / "target";
        std::ofstream(target) << "before";
        ASSERT_TRUE(WriteFileAtomically(target, "after", durability));
        EXPECT_EQ(ReadWholeFile(target).value_or(""), "after");
        {
            // A disk that fills up halfway through the new text.
            FileSizeLimit full(4096);
            if (!full.Applied()) GTEST_SKIP() << "no file size limit on this machine";
            EXPECT_FALSE(WriteFileAtomically(target, Text(100000), durability));
        }
        EXPECT_EQ(ReadWholeFile(target).value_or(""), "after");
        EXPECT_TRUE(OnlyTheFile(folder.Path())) << "the half-written copy was left behind";
    }
}

TEST(AtomicFileTest, APipeTakesTheTextAndStaysAPipe) {
    TempFolder folder;
    const fs::path pipe = folder.Path() / "target";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    // Held open both ways, so the reader's open returns at once and its end of file comes
    // only when this closes, whatever the write did.
    const int held = ::open(pipe.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(held, 0);
    auto read = std::async(std::launch::async, [&] { return ReadWholeFile(pipe).value_or("(nothing)"); });
    // More than a pipe holds at once, so the writer waits on the reader as a real one would.
    const std::string text = Text(300000);
    EXPECT_TRUE(WriteFileAtomically(pipe, text));
    ::close(held);
    EXPECT_EQ(read.get(), text);
    EXPECT_TRUE(fs::is_fifo(pipe));
    EXPECT_TRUE(OnlyTheFile(folder.Path()));
}

TEST(AtomicFileTest, APipeNobodyReadsAndAFolderAreRefusedAtOnce) {
    TempFolder folder;
    const fs::path pipe = folder.Path() / "target";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    EXPECT_FALSE(WriteFileAtomically(pipe, "text"));
    EXPECT_TRUE(fs::is_fifo(pipe));

    const fs::path dir = folder.Path() / "dir";
    fs::create_directory(dir);
    std::ofstream(dir / "inside") << "kept";
    EXPECT_FALSE(WriteFileAtomically(dir, "text"));
    EXPECT_TRUE(fs::is_directory(dir));
    EXPECT_EQ(ReadWholeFile(dir / "inside").value_or(""), "kept");
}
