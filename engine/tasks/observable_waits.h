// Waiting for the first value of a stream that passes a test.
#pragma once

#include <coroutine>
#include <optional>
#include <type_traits>
#include <utility>

#include "engine/reactive/subscription.h"
#include "engine/tasks/cancellation.h"

namespace Engine {

// Subscribes when awaited; a source that delivers a passing value at once (an ObservableValue
// with its current value) does not suspend. The awaiter resumes inside the notification that
// delivered the value.
template <class Source, class Predicate>
class FirstValueAwaiter {
    using S = std::remove_reference_t<Source>;

public:
    using ValueType = std::decay_t<typename S::ValueType>;

    FirstValueAwaiter(Source&& source, Predicate predicate, CancellationToken token)
        : _source(std::forward<Source>(source)),
          _predicate(std::move(predicate)),
          _token(std::move(token)),
          _cancelHook(*this) {}
    FirstValueAwaiter(const FirstValueAwaiter&) = delete;
    FirstValueAwaiter& operator=(const FirstValueAwaiter&) = delete;

    bool await_ready() {
        if (_token.IsCancellationRequested()) {
            _canceled = true;
            return true;
        }
        return false;
    }

    bool await_suspend(std::coroutine_handle<> waiting) {
        _subscription = _source.Subscribe([this](const ValueType& value) { OnValue(value); });
        if (_value) {
            _subscription.Dispose();
            return false;
        }
        _waiting = waiting;
        _token.Register(_cancelHook);
        return true;
    }

    ValueType await_resume() {
        if (_canceled) {
            throw OperationCanceledError();
        }
        return std::move(*_value);
    }

private:
    struct CancelHook final : detail::CancelCallback {
        explicit CancelHook(FirstValueAwaiter& a) : Awaiter(a) {}
        FirstValueAwaiter& Awaiter;
        void OnCanceled() override {
            Awaiter._canceled = true;
            Awaiter._subscription.Dispose();
            std::exchange(Awaiter._waiting, {}).resume();
        }
    };

    void OnValue(const ValueType& value) {
        if (_value || _canceled || !_predicate(value)) {
            return;
        }
        _value.emplace(value);
        if (_waiting) {
            _subscription.Dispose();
            _cancelHook.Unlink();
            std::exchange(_waiting, {}).resume();
        }
    }

    Source _source;  // a reference for lvalue sources, a copy of a temporary stream
    Predicate _predicate;
    CancellationToken _token;
    CancelHook _cancelHook;
    Subscription _subscription;
    std::optional<ValueType> _value;
    std::coroutine_handle<> _waiting;
    bool _canceled = false;
};

// `co_await FirstValue(source, test)` yields the first value of `source` for which `test` holds.
template <class Source, class Predicate>
FirstValueAwaiter<Source, Predicate> FirstValue(Source&& source, Predicate predicate,
                                                CancellationToken token = {}) {
    return FirstValueAwaiter<Source, Predicate>(std::forward<Source>(source), std::move(predicate),
                                                std::move(token));
}

}  // namespace Engine
