// Per-frame routines: lazily started coroutines that run on a behaviour and end with it.
#pragma once

#include <coroutine>
#include <memory>
#include <utility>

#include "engine/tasks/detail/promise_base.h"

namespace Engine {

class Behaviour;
class Routine;

namespace detail {
class RoutinePromise final : public PromiseBase {
public:
    RoutinePromise() {
        Self = std::coroutine_handle<RoutinePromise>::from_promise(*this);
        Running = false;
    }
    ~RoutinePromise() {
        if (Alive) {
            *Alive = false;
        }
    }
    Routine get_return_object() noexcept;
    std::suspend_always initial_suspend() const noexcept { return {}; }
    FinalAwaiter final_suspend() const noexcept { return {}; }
    void return_void() const noexcept {}
    template <class A>
    GuardedAwaiter<A> await_transform(A&& awaitable) {
        return GuardedAwaiter<A>(*this, std::forward<A>(awaitable));
    }
    // Shared with handles so they can tell the routine has ended.
    std::shared_ptr<bool> Alive;
};
}  // namespace detail

// A routine not started yet. Destroying it unstarted discards it.
class [[nodiscard]] Routine {
public:
    using promise_type = detail::RoutinePromise;
    using Handle = std::coroutine_handle<promise_type>;

    Routine(Routine&& other) noexcept : _handle(std::exchange(other._handle, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            Reset();
            _handle = std::exchange(other._handle, {});
        }
        return *this;
    }
    ~Routine() { Reset(); }

    Handle Release() { return std::exchange(_handle, {}); }

private:
    friend class detail::RoutinePromise;
    explicit Routine(Handle handle) : _handle(handle) {}
    void Reset() {
        if (_handle) {
            _handle.destroy();
            _handle = {};
        }
    }
    Handle _handle;
};

// Refers to a started routine; knows when it has ended.
class RoutineHandle {
public:
    RoutineHandle() = default;
    bool IsRunning() const { return _alive && *_alive; }
    // Ends the routine (at its next wait if it is running right now).
    void Stop();

private:
    friend RoutineHandle StartRoutine(Behaviour& owner, Routine routine);
    RoutineHandle(std::shared_ptr<bool> alive, detail::RoutinePromise* promise)
        : _alive(std::move(alive)), _promise(promise) {}
    std::shared_ptr<bool> _alive;
    detail::RoutinePromise* _promise = nullptr;
};

// Runs `routine` on `owner` now, up to its first wait. It ends when the owner is disabled or
// destroyed. An owner that is not active and enabled cannot run routines: that is an error and
// the routine is discarded.
RoutineHandle StartRoutine(Behaviour& owner, Routine routine);

}  // namespace Engine
