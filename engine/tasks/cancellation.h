// Cancellation: a source that cancels, tokens that waits listen to, and time-outs in real time.
#pragma once

#include <exception>
#include <memory>

#include "engine/core/detail/intrusive_list.h"
#include "engine/core/player_loop.h"

namespace Engine {

// Thrown out of a wait whose token was cancelled.
class OperationCanceledError : public std::exception {
public:
    const char* what() const noexcept override { return "The operation was canceled."; }
};

namespace detail {
// A registration on a token: OnCanceled runs once, on the main thread, when it is cancelled.
class CancelCallback : public IntrusiveNode {
public:
    virtual ~CancelCallback() = default;
    virtual void OnCanceled() = 0;
};

struct CancellationState;
}  // namespace detail

class CancellationToken {
public:
    // A token that is never cancelled.
    CancellationToken() = default;
    static CancellationToken None() { return {}; }

    bool IsCancellationRequested() const;
    bool CanBeCanceled() const { return _state != nullptr; }
    // Registers `callback`; it unregisters itself when destroyed. If the token is already
    // cancelled nothing is registered and false is returned.
    bool Register(detail::CancelCallback& callback) const;

private:
    friend class CancellationTokenSource;
    explicit CancellationToken(std::shared_ptr<detail::CancellationState> state)
        : _state(std::move(state)) {}
    std::shared_ptr<detail::CancellationState> _state;
};

class CancellationTokenSource {
public:
    CancellationTokenSource();
    ~CancellationTokenSource();
    CancellationTokenSource(const CancellationTokenSource&) = delete;
    CancellationTokenSource& operator=(const CancellationTokenSource&) = delete;

    CancellationToken Token() const { return CancellationToken(_state); }
    bool IsCancellationRequested() const;
    // Cancels now: every registered wait resumes (throwing OperationCanceledError) before
    // this returns. Later calls do nothing.
    void Cancel();
    // Cancels once `seconds` of real time have passed. The expiry is noticed at the start of a
    // frame, on the main thread. A second call replaces the first deadline.
    void CancelAfter(double seconds);

private:
    std::shared_ptr<detail::CancellationState> _state;
};

}  // namespace Engine
