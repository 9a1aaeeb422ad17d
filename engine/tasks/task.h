// Task<T>: an eagerly started, awaitable coroutine that owns its frame.
#pragma once

#include <coroutine>
#include <exception>
#include <optional>
#include <utility>

#include "engine/tasks/detail/promise_base.h"

namespace Engine {

// Runs a coroutine at once, up to its first real suspension, and hands the caller a move-only Task
// that owns the frame. The promise keeps the outcome, a value or an exception, until TakeResult
// moves it out or rethrows it. Awaiting a Task stores the waiting coroutine in the child's promise
// as its Continuation, and the awaiter withdraws it if the waiting frame goes away first. Dropping
// or overwriting a Task ends its frame.
template <class T = void>
class Task;

namespace detail {

template <class T>
class TaskPromiseStorage : public PromiseBase {
public:
    template <class U>
    void return_value(U&& value) {
        _value.emplace(std::forward<U>(value));
    }
    T TakeResult() {
        // Set before the rethrow, which would skip anything placed after it.
        Observed = true;
        if (Failure) {
            std::rethrow_exception(Failure);
        }
        // Valid only once the task has completed without failure. The value is moved out, so a
        // second call gets a moved-from T, while a stored failure is rethrown on each call.
        return std::move(*_value);
    }

private:
    std::optional<T> _value;
};

// A promise type may not declare both return_value and return_void, so tasks without a value need
// their own storage.
template <>
class TaskPromiseStorage<void> : public PromiseBase {
public:
    void return_void() noexcept {}
    void TakeResult() {
        Observed = true;
        if (Failure) {
            std::rethrow_exception(Failure);
        }
    }
};

template <class T>
class TaskPromise final : public TaskPromiseStorage<T> {
public:
    // Done here and not in the base because from_promise needs the frame's exact promise type.
    TaskPromise() { this->Self = std::coroutine_handle<TaskPromise>::from_promise(*this); }
    Task<T> get_return_object() noexcept;
    // The body starts before the caller receives its Task, so a task that never suspends is
    // already completed when it is returned.
    std::suspend_never initial_suspend() const noexcept { return {}; }
    FinalAwaiter final_suspend() const noexcept { return {}; }
    // Wraps each awaitable the body co_awaits, giving the guard access to this promise.
    template <class A>
    GuardedAwaiter<A> await_transform(A&& awaitable) {
        return GuardedAwaiter<A>(*this, std::forward<A>(awaitable));
    }
};

}  // namespace detail

template <class T>
class [[nodiscard]] Task {
public:
    using promise_type = detail::TaskPromise<T>;
    using Handle = std::coroutine_handle<promise_type>;

    Task() = default;
    Task(Task&& other) noexcept : _handle(std::exchange(other._handle, {})) {}
    Task& operator=(Task&& other) noexcept {
        // Without this check a self-move would end the very frame it is meant to keep.
        if (this != &other) {
            Reset();
            _handle = std::exchange(other._handle, {});
        }
        return *this;
    }
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    // A task still waiting is stopped: its frame, and every wait in it, goes away.
    ~Task() { Reset(); }

    bool Valid() const { return static_cast<bool>(_handle); }
    bool IsCompleted() const { return _handle && _handle.done(); }
    bool IsFaulted() const { return IsCompleted() && _handle.promise().Failure != nullptr; }
    // Cancellation is stored as a failure too, so a canceled task is also completed and faulted.
    bool IsCanceled() const {
        return IsFaulted() && detail::IsCancellation(_handle.promise().Failure);
    }
    // The outcome of a completed task: its value, or its failure rethrown.
    decltype(auto) Result() { return _handle.promise().TakeResult(); }

    // The awaiter copies the handle but ownership stays with the Task, which must therefore
    // outlive the wait. A temporary does, as it lives to the end of the co_await expression.
    auto operator co_await() && noexcept { return Awaiter{_handle}; }
    auto operator co_await() & noexcept { return Awaiter{_handle}; }

    // Gives up ownership of the frame (see RunParallel).
    Handle Release() { return std::exchange(_handle, {}); }

private:
    friend class detail::TaskPromise<T>;
    explicit Task(Handle handle) : _handle(handle) {}

    void Reset() {
        if (!_handle) {
            return;
        }
        promise_type& p = _handle.promise();
        // Only a finished frame has an outcome to report; one still waiting is ended silently. The
        // report comes before End because it needs the promise.
        if (_handle.done()) {
            p.ReportIfUnobserved();
        }
        p.End();
        _handle = {};
    }

    struct Awaiter {
        Handle Child;
        std::coroutine_handle<> Waiting;
        Awaiter(Handle child) : Child(child) {}
        // A copy's destructor would withdraw a continuation that the original still relies on.
        Awaiter(const Awaiter&) = delete;
        Awaiter& operator=(const Awaiter&) = delete;
        // The awaiting frame went away first: the child must not resume it.
        ~Awaiter() {
            // Withdraws the continuation only while it is still this waiter's own, so one set by a
            // different coroutine stays in place.
            if (Child && Waiting && !Child.done() && Child.promise().Continuation == Waiting) {
                Child.promise().Continuation = {};
            }
        }
        bool await_ready() const noexcept { return !Child || Child.done(); }
        void await_suspend(std::coroutine_handle<> waiting) noexcept {
            Waiting = waiting;
            Child.promise().Continuation = waiting;
        }
        decltype(auto) await_resume() { return Child.promise().TakeResult(); }
    };

    Handle _handle;
};

namespace detail {
// Defined down here because creating a Task<T> needs the complete class.
template <class T>
Task<T> TaskPromise<T>::get_return_object() noexcept {
    return Task<T>(std::coroutine_handle<TaskPromise>::from_promise(*this));
}
}  // namespace detail

// A task that has already finished.
inline Task<> CompletedTask() {
    co_return;
}
template <class T>
Task<T> FromResult(T value) {
    co_return value;
}

}  // namespace Engine
