// Cancellation state, its callbacks and its real-time deadline.
#include "engine/tasks/cancellation.h"

#include <memory>

#include "engine/core/runtime.h"

namespace Engine {
namespace detail {

struct CancellationState : std::enable_shared_from_this<CancellationState> {
    struct Deadline final : WaitNode {
        CancellationState* Owner = nullptr;
        double At = 0.0;
        void Tick() override {
            if (Runtime::Current().GetClock().Now() >= At) {
                Owner->Cancel();
            } else {
                PlayerLoop::Enqueue(LoopTiming::FrameStart, *this);
            }
        }
    };

    bool Canceled = false;
    IntrusiveList<CancelCallback> Callbacks;
    Deadline Timer;

    CancellationState() { Timer.Owner = this; }

    void Cancel() {
        if (Canceled) {
            return;
        }
        Canceled = true;
        Timer.Unlink();
        // A resumed waiter may drop the last token and source; the state must outlive the loop.
        const std::shared_ptr<CancellationState> keep = shared_from_this();
        // A callback may destroy other registrations; each unlinks itself, so popping is safe.
        while (CancelCallback* callback = Callbacks.PopFront()) {
            callback->OnCanceled();
        }
    }
};

}  // namespace detail

bool CancellationToken::IsCancellationRequested() const {
    return _state != nullptr && _state->Canceled;
}

bool CancellationToken::Register(detail::CancelCallback& callback) const {
    if (_state == nullptr || _state->Canceled) {
        return false;
    }
    _state->Callbacks.PushBack(callback);
    return true;
}

CancellationTokenSource::CancellationTokenSource()
    : _state(std::make_shared<detail::CancellationState>()) {}

CancellationTokenSource::~CancellationTokenSource() {
    _state->Timer.Unlink();
}

bool CancellationTokenSource::IsCancellationRequested() const {
    return _state->Canceled;
}

void CancellationTokenSource::Cancel() {
    _state->Cancel();
}

void CancellationTokenSource::CancelAfter(double seconds) {
    if (_state->Canceled) {
        return;
    }
    if (seconds <= 0.0) {
        Cancel();
        return;
    }
    _state->Timer.At = Runtime::Current().GetClock().Now() + seconds;
    PlayerLoop::Enqueue(LoopTiming::FrameStart, _state->Timer);
}

}  // namespace Engine
