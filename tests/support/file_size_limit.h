#pragma once
// A disk that is full past a size: while it lives, no file this process writes may grow
// beyond `bytes` (RLIMIT_FSIZE). The write fails with EFBIG, as on a full disk, instead of
// SIGXFSZ ending the test.
#include <signal.h>
#include <sys/resource.h>

class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &_before);
        _handler = signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{bytes, _before.rlim_max};
        _applied = setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &_before);
        signal(SIGXFSZ, _handler);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

    bool Applied() const { return _applied; }

private:
    rlimit _before{};
    sighandler_t _handler = SIG_DFL;
    bool _applied = false;
};
