// What every coroutine frame of ours shares: failure, continuation, ownership and the guard that
// keeps a frame whose owner went away from running on.
#pragma once

#include <coroutine>
#include <exception>
#include <type_traits>
#include <utility>

#include "engine/core/object.h"
#include "engine/tasks/detail/frame_pool.h"

namespace Engine::detail {

void ReportUnobserved(std::exception_ptr failure);
bool IsCancellation(const std::exception_ptr& failure);

class PromiseBase : public LifetimeLink {
public:
    std::coroutine_handle<> Continuation;
    std::exception_ptr Failure;
    std::coroutine_handle<> Self;
    bool Running = true;     // its body is on the stack right now
    bool Abandoned = false;  // nobody owns it any more: end it at the next suspension
    bool Detached = false;   // owns itself: destroys itself when it finishes
    bool Observed = false;   // someone read the outcome

    void unhandled_exception() noexcept { Failure = std::current_exception(); }

    static void* operator new(std::size_t size) { return FramePool::Allocate(size); }
    static void operator delete(void* frame, std::size_t size) noexcept {
        FramePool::Free(frame, size);
    }

    // The owner (an object, the runtime or a Task) ended: stop the frame. A running frame cannot
    // be destroyed under its own feet; it ends at its next suspension instead.
    void OwnerEnded() override { End(); }
    void End() {
        if (Running) {
            Abandoned = true;
        } else {
            Self.destroy();
        }
    }

    // Reports a failure nobody looked at (cancellations are not failures).
    void ReportIfUnobserved() {
        if (Failure && !Observed && !IsCancellation(Failure)) {
            Observed = true;
            ReportUnobserved(Failure);
        }
    }
};

// Final suspension: hand control to whoever awaits, or end a frame that owns itself.
struct FinalAwaiter {
    bool await_ready() const noexcept { return false; }
    template <class P>
    std::coroutine_handle<> await_suspend(std::coroutine_handle<P> handle) noexcept {
        PromiseBase& p = handle.promise();
        p.Running = false;
        if (p.Detached || p.Abandoned) {
            p.ReportIfUnobserved();
            handle.destroy();
            return std::noop_coroutine();
        }
        if (p.Continuation) {
            return std::exchange(p.Continuation, {});
        }
        return std::noop_coroutine();
    }
    void await_resume() const noexcept {}
};

template <class A>
decltype(auto) GetAwaiter(A&& awaitable) {
    if constexpr (requires { std::forward<A>(awaitable).operator co_await(); }) {
        return std::forward<A>(awaitable).operator co_await();
    } else if constexpr (requires { operator co_await(std::forward<A>(awaitable)); }) {
        return operator co_await(std::forward<A>(awaitable));
    } else {
        return std::forward<A>(awaitable);
    }
}

// Wraps every co_await of our coroutines: tracks whether the body runs, and ends an abandoned
// frame instead of letting it suspend and later resume into a dead owner.
template <class A>
class GuardedAwaiter {
public:
    GuardedAwaiter(PromiseBase& promise, A&& awaitable)
        : _promise(promise), _awaiter(GetAwaiter(std::forward<A>(awaitable))) {}

    bool await_ready() {
        if (_promise.Abandoned) {
            return false;
        }
        return _awaiter.await_ready();
    }

    template <class P>
    std::coroutine_handle<> await_suspend(std::coroutine_handle<P> handle) {
        PromiseBase& promise = _promise;
        promise.Running = false;
        if (promise.Abandoned) {
            handle.destroy();
            return std::noop_coroutine();
        }
        using R = decltype(_awaiter.await_suspend(handle));
        if constexpr (std::is_void_v<R>) {
            _awaiter.await_suspend(handle);
            return std::noop_coroutine();
        } else if constexpr (std::is_same_v<R, bool>) {
            return _awaiter.await_suspend(handle) ? std::noop_coroutine()
                                                  : std::coroutine_handle<>(handle);
        } else {
            return _awaiter.await_suspend(handle);
        }
    }

    decltype(auto) await_resume() {
        _promise.Running = true;
        return _awaiter.await_resume();
    }

private:
    // An awaiter given directly is used in place (a temporary one lives to the end of the
    // co_await expression); one made by operator co_await is kept here.
    using Stored = decltype(GetAwaiter(std::declval<A>()));
    PromiseBase& _promise;
    Stored _awaiter;
};

}  // namespace Engine::detail
