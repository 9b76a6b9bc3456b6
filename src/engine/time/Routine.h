#pragma once
// Routines: functions that wait and resume, written as C++ coroutines.
//
//   Routine Bus::DriveIn() {
//       co_await WaitSeconds{2.0f};          // scaled seconds (freeze at time scale 0)
//       co_await NextFrame{};
//       co_await WaitUntil{[this] { return doorsOpen; }};
//       OpenDoors();
//   }
//   StartRoutine(DriveIn());                  // runs up to its first wait at once
//
// A routine is stopped by its handle, by StopAllRoutines, or when the
// component that started it is destroyed.
#include <coroutine>
#include <cstdint>
#include <functional>
#include <vector>

namespace sky {

class Component;

struct WaitSeconds {
    float seconds;
};
struct WaitRealSeconds {
    float seconds;
};
struct NextFrame {};
struct WaitUntil {
    std::function<bool()> condition;
};

class Routine {
public:
    struct promise_type {
        enum class Wait { None, ScaledUntil, RealUntil, Frame, Condition };
        Wait wait = Wait::None;
        double until = 0;
        std::uint64_t frame = 0;
        std::function<bool()> condition;

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() {}
        std::suspend_always await_transform(WaitSeconds w);
        std::suspend_always await_transform(WaitRealSeconds w);
        std::suspend_always await_transform(NextFrame);
        std::suspend_always await_transform(WaitUntil w);
        bool ready() const;
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(o.handle_) { o.handle_ = {}; }
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    ~Routine();
    Handle release() {
        Handle h = handle_;
        handle_ = {};
        return h;
    }

private:
    Handle handle_;
};

// The engine's list of running routines.
class Routines {
public:
    static std::uint64_t start(Component* owner, Routine routine);
    static void stop(std::uint64_t handle);
    static void stopAll(Component* owner);
    static bool isRunning(std::uint64_t handle);
    static void tick();  // resumes every routine whose wait is over
    static void clear();
    static std::size_t count();
};

}  // namespace sky
