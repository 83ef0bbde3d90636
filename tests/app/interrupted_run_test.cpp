// A run without a window cut short by Ctrl-C or a kill: it ends as the signal ends a program,
// so that a shell or a script sees it was stopped, and leaves nothing of its own in the
// temporary folder. The binary runs with TMPDIR pointed at a folder of the test's own.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "support/temp_folder.h"

namespace fs = std::filesystem;

namespace {
struct Ended {
    bool bySignal = false;
    int signal = 0, status = -1;
};

class InterruptedRunTest : public ::testing::Test {
protected:
    // Starts the binary with `args`, sends `sig` once `ready` holds, and waits for its end.
    // `sig` is ignored from the start when `ignored`, as nohup does.
    Ended RunAndSignal(std::vector<std::string> args, int sig, const std::function<bool()>& ready,
                       bool ignored = false) const {
        args.insert(args.begin(), DOWNROLL_BINARY);
        const pid_t pid = fork();
        if (pid == 0) {
            setenv("TMPDIR", tmp.c_str(), 1);
            if (ignored) signal(sig, SIG_IGN);
            if (std::FILE* quiet = std::freopen("/dev/null", "w", stdout)) (void)quiet;
            std::vector<char*> argv;
            for (std::string& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            _exit(127);
        }
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        int raw = 0;
        while (!ready()) {
            if (waitpid(pid, &raw, WNOHANG) == pid || std::chrono::steady_clock::now() > giveUp) {
                ADD_FAILURE() << "the run never got as far as the test waits for";
                kill(pid, SIGKILL);
                waitpid(pid, &raw, 0);
                return {};
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        kill(pid, sig);
        // One that does not stop is failed and then killed, rather than left to hang the test.
        const auto stopBy = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (waitpid(pid, &raw, WNOHANG) != pid) {
            if (std::chrono::steady_clock::now() > stopBy) {
                ADD_FAILURE() << "the run did not stop";
                kill(pid, SIGKILL);
                waitpid(pid, &raw, 0);
                return {};
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return Of(raw);
    }
    static Ended Of(int raw) {
        Ended e;
        e.bySignal = WIFSIGNALED(raw);
        e.signal = e.bySignal ? WTERMSIG(raw) : 0;
        e.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        return e;
    }
    // Whether a file named `name` is anywhere under the temporary folder.
    bool Made(const std::string& name) const {
        std::error_code ec;
        for (auto it = fs::recursive_directory_iterator(tmp, ec); !ec && it != fs::recursive_directory_iterator();
             it.increment(ec))
            if (it->path().filename() == name) return true;
        return false;
    }
    std::vector<std::string> LeftInTmp() const {
        std::vector<std::string> left;
        for (const auto& e : fs::directory_iterator(tmp)) left.push_back(e.path().filename().string());
        return left;
    }

    TempFolder folder{"downroll-interrupt-test"};
    const fs::path out = folder.Path();
    const fs::path tmp = [this] {
        fs::create_directory(out / "tmp");
        return out / "tmp";
    }();
};

TEST_F(InterruptedRunTest, StopsAtTheEndOfAFrameEndsByTheSignalAndLeavesNoTemporaryFolder) {
    const std::string trace = (out / "run.trace").string();
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(strsignal(sig));
        const Ended e = RunAndSignal({"--headless", "--autoplay", "--levels", "1-20", "--trace", trace}, sig,
                                     [&] { return Made("prefs.db"); });
        EXPECT_TRUE(e.bySignal) << "exit status " << e.status;
        EXPECT_EQ(e.signal, sig);
        EXPECT_TRUE(LeftInTmp().empty()) << LeftInTmp().front();
        // What was traced up to the stop is all there, closed as any run closes it.
        std::ifstream in(trace);
        std::string last, line;
        while (std::getline(in, line)) last = line;
        EXPECT_NE(last.find("\"kind\":\"end\""), std::string::npos) << last;
    }
}

TEST_F(InterruptedRunTest, ASignalIgnoredOnEntryStaysIgnored) {
    const Ended e = RunAndSignal(
        {"--headless", "--autoplay", "--levels", "1-2"}, SIGHUP, [&] { return Made("prefs.db"); }, true);
    EXPECT_FALSE(e.bySignal);
    EXPECT_EQ(e.status, 0) << "the run plays to its end";
    EXPECT_TRUE(LeftInTmp().empty()) << LeftInTmp().front();
}

TEST_F(InterruptedRunTest, AScriptStillBeingReadFromAPipeIsStoppedAtOnce) {
    const fs::path pipe = out / "script";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    // Held open for writing and never written: the game's read of it waits for ever.
    const int writer = open(pipe.c_str(), O_RDWR);
    ASSERT_GE(writer, 0);
    const auto from = std::chrono::steady_clock::now();
    const Ended e = RunAndSignal({"--headless", "--script", pipe.string()}, SIGINT,
                                 [&] { return std::chrono::steady_clock::now() - from > std::chrono::milliseconds(300); });
    close(writer);
    EXPECT_TRUE(e.bySignal && e.signal == SIGINT) << "exit status " << e.status;
}

TEST_F(InterruptedRunTest, TheLevelReportEndsItsRunsAndRemovesTheirFolders) {
    const Ended e = RunAndSignal({"--headless", "--level-report", "--levels", "1-20", "--jobs", "2"}, SIGINT,
                                 [&] { return Made("prefs.db"); });
    EXPECT_TRUE(e.bySignal && e.signal == SIGINT) << "exit status " << e.status;
    EXPECT_TRUE(LeftInTmp().empty()) << LeftInTmp().front();
}

TEST_F(InterruptedRunTest, AReplayLeavesNoFolderWhetherStoppedOrRefusedAWindow) {
    const std::string replay = (out / "run.replay").string();
    ASSERT_EQ(std::system(("TMPDIR='" + tmp.string() + "' '" + DOWNROLL_BINARY + "' --headless --autoplay --levels 1-4 " +
                           "--record '" + replay + "' --data-dir '" + (out / "data").string() + "' >/dev/null")
                              .c_str()),
              0);
    const Ended stopped = RunAndSignal({"--headless", "--replay", replay}, SIGINT, [&] { return Made("prefs.db"); });
    EXPECT_TRUE(stopped.bySignal && stopped.signal == SIGINT) << "exit status " << stopped.status;
    EXPECT_TRUE(LeftInTmp().empty()) << LeftInTmp().front();

    const int raw = std::system(("env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER TMPDIR='" + tmp.string() + "' '" +
                                 DOWNROLL_BINARY + "' --replay '" + replay + "' 2>/dev/null")
                                    .c_str());
    EXPECT_EQ(WEXITSTATUS(raw), 2) << "no display";
    EXPECT_TRUE(LeftInTmp().empty()) << LeftInTmp().front();
}

TEST_F(InterruptedRunTest, ATemporaryFolderThatIsNotThereIsSaidInOneLine) {
    const fs::path err = out / "err.txt";
    const int raw = std::system(("TMPDIR=/nonexistent/tmp '" + std::string(DOWNROLL_BINARY) +
                                 "' --headless --autoplay >/dev/null 2>'" + err.string() + "'")
                                    .c_str());
    EXPECT_EQ(WEXITSTATUS(raw), 2);
    std::ifstream in(err);
    const std::string said((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(said, "downroll: TMPDIR: expected a folder for temporary files, but /nonexistent/tmp is not one\n");
}
}  // namespace
