// Waits for coroutines on the player loop: frames, game and real time, physics steps, conditions.
#pragma once

#include <coroutine>
#include <functional>
#include <utility>

#include "engine/core/player_loop.h"
#include "engine/tasks/cancellation.h"

namespace Engine {

namespace detail {
// A wait that sits in one loop queue, polled once per pass, and that a token can cut short.
class LoopWait : public WaitNode {
public:
    LoopWait(LoopTiming timing, CancellationToken token)
        : _timing(timing), _token(std::move(token)), _cancelHook(*this) {}
    LoopWait(const LoopWait&) = delete;
    LoopWait& operator=(const LoopWait&) = delete;

    bool await_ready() {
        if (_token.IsCancellationRequested()) {
            _canceled = true;
            return true;
        }
        return ReadyAtOnce();
    }
    void await_suspend(std::coroutine_handle<> waiting) {
        _waiting = waiting;
        _token.Register(_cancelHook);
        PlayerLoop::Enqueue(_timing, *this);
    }
    void await_resume() const {
        if (_canceled) {
            throw OperationCanceledError();
        }
    }

protected:
    // True when the wait need not suspend at all.
    virtual bool ReadyAtOnce() { return false; }
    // Called once per pass; true ends the wait.
    virtual bool Poll() = 0;

private:
    struct CancelHook final : CancelCallback {
        explicit CancelHook(LoopWait& w) : Wait(w) {}
        LoopWait& Wait;
        void OnCanceled() override {
            Wait.Unlink();
            Wait._canceled = true;
            Wait.Resume();
        }
    };
    void Tick() final {
        if (Poll()) {
            _cancelHook.Unlink();
            Resume();
        } else {
            PlayerLoop::Enqueue(_timing, *this);
        }
    }
    void Resume() { std::exchange(_waiting, {}).resume(); }

    LoopTiming _timing;
    CancellationToken _token;
    CancelHook _cancelHook;
    std::coroutine_handle<> _waiting;
    bool _canceled = false;
};
}  // namespace detail

// Resumes in a later pass of the given timing (never the current one).
class Yield final : public detail::LoopWait {
public:
    explicit Yield(LoopTiming timing = LoopTiming::Update, CancellationToken token = {})
        : LoopWait(timing, std::move(token)) {}

private:
    bool Poll() override { return true; }
};

// Resumes in the next frame's update.
inline Yield NextFrame(CancellationToken token = {}) {
    return Yield(LoopTiming::Update, std::move(token));
}

// Resumes after the next physics step.
inline Yield AfterPhysicsStep(CancellationToken token = {}) {
    return Yield(LoopTiming::FixedUpdate, std::move(token));
}

// Waits `seconds` of game time: the frames' scaled deltas are summed from the next frame on,
// and the wait ends in the update of the frame where the sum first reaches `seconds`.
class Delay final : public detail::LoopWait {
public:
    explicit Delay(double seconds, CancellationToken token = {})
        : LoopWait(LoopTiming::Update, std::move(token)), _seconds(seconds) {}

private:
    bool ReadyAtOnce() override { return _seconds <= 0.0; }
    bool Poll() override;
    double _seconds;
    double _elapsed = 0.0;
};

// Waits `seconds` of real time, independent of the time scale.
class DelayRealtime final : public detail::LoopWait {
public:
    explicit DelayRealtime(double seconds, CancellationToken token = {});

private:
    bool ReadyAtOnce() override { return _seconds <= 0.0; }
    bool Poll() override;
    double _seconds;
    double _until;
};

// Resumes in the first update where `condition` holds; does not suspend if it holds already.
class WaitUntil final : public detail::LoopWait {
public:
    explicit WaitUntil(std::function<bool()> condition, CancellationToken token = {})
        : LoopWait(LoopTiming::Update, std::move(token)), _condition(std::move(condition)) {}

private:
    bool ReadyAtOnce() override { return _condition(); }
    bool Poll() override { return _condition(); }
    std::function<bool()> _condition;
};

}  // namespace Engine
