#pragma once
// Timed routines as C++20 coroutines: `co_await WaitForSeconds{t}` waits in game time.
#include <coroutine>
#include <cstdint>
#include <exception>

struct WaitForSeconds {
    float seconds;
};
// Resume at the next frame.
struct NextFrame {};

using RoutineHandle = std::uint64_t;

class Routine {
public:
    struct promise_type {
        double wakeAt = 0;
        int minFrame = 0;  // a wait never resumes in the frame that started it
        std::exception_ptr error;

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }

        struct Waiter {
            promise_type& p;
            double wakeAt;
            int minFrame;
            bool await_ready() const noexcept { return false; }
            void await_suspend(std::coroutine_handle<>) noexcept {
                p.wakeAt = wakeAt;
                p.minFrame = minFrame;
            }
            void await_resume() const noexcept {}
        };
        Waiter await_transform(WaitForSeconds w);
        Waiter await_transform(NextFrame);
    };

    Routine(Routine&& o) noexcept : _h(o._h) { o._h = {}; }
    Routine& operator=(Routine&&) = delete;
    ~Routine() {
        if (_h) _h.destroy();
    }
    // Hands the coroutine over to the scheduler.
    std::coroutine_handle<promise_type> Release() {
        auto h = _h;
        _h = {};
        return h;
    }

private:
    explicit Routine(std::coroutine_handle<promise_type> h) : _h(h) {}
    std::coroutine_handle<promise_type> _h;
};
