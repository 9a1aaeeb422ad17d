// ObservableValue<T>: a value cell that tells its subscribers the current value and every change.
#pragma once

#include <concepts>
#include <cstddef>
#include <functional>
#include <utility>

#include "engine/reactive/detail/subscriber_list.h"
#include "engine/reactive/observable.h"
#include "engine/reactive/subscription.h"

namespace Engine {

template <class T>
class ObservableValue;

namespace detail {
template <class T>
class ValueList final : public SubscriberList<T> {
public:
    const ObservableValue<T>* Owner = nullptr;
};
}  // namespace detail

// A new subscriber receives the current value at once, then every change, synchronously and in
// subscription order. Setting a value equal to the current one notifies nobody (types without
// == always notify).
//
// Re-entrancy: a subscriber may subscribe, unsubscribe, set the value or destroy the cell from
// inside a notification. A nested set notifies everybody at once with the new value and the
// outer notification stops there, so nobody receives an older value after a newer one. The
// argument a subscriber gets refers to the stored value, so after a nested set it reads the
// new one. A subscriber added during a notification gets only its own first delivery.
template <class T>
class ObservableValue {
    using List = detail::ValueList<T>;

public:
    using ValueType = T;
    using Callback = typename detail::SubscriberList<T>::Callback;

    ObservableValue() = default;
    ObservableValue(T value) : _value(std::move(value)) {}
    // The subscribers follow the value.
    ObservableValue(ObservableValue&& other) noexcept
        : _value(std::move(other._value)), _list(std::move(other._list)) {
        AdoptList();
    }
    // The subscribers of the assigned-to cell are dropped (without a notification); those of
    // `other` follow the value.
    ObservableValue& operator=(ObservableValue&& other) noexcept {
        if (this != &other) {
            _value = std::move(other._value);
            _list = std::move(other._list);
            AdoptList();
        }
        return *this;
    }
    ObservableValue(const ObservableValue&) = delete;
    ObservableValue& operator=(const ObservableValue&) = delete;

    const T& Value() const { return _value; }

    // Stores `value` and notifies, unless it equals the current value.
    void SetValue(const T& value) {
        if (Equal(value)) {
            return;
        }
        _value = value;
        NotifyAll();
    }
    void SetValue(T&& value) {
        if (Equal(value)) {
            return;
        }
        _value = std::move(value);
        NotifyAll();
    }
    ObservableValue& operator=(const T& value) {
        SetValue(value);
        return *this;
    }
    ObservableValue& operator=(T&& value) {
        SetValue(std::move(value));
        return *this;
    }

    // Stores `value` and notifies even when it equals the current value.
    void SetValueAndForceNotify(T value) {
        _value = std::move(value);
        NotifyAll();
    }
    // Notifies the current value again.
    void ForceNotify() { NotifyAll(); }

    // Subscribing does not change the value, so a read-only reference is enough.
    Subscription Subscribe(Callback callback) const {
        List& list = EnsureList();
        Subscription subscription = list.Add(std::move(callback));
        list.NotifyLast(_value);
        return subscription;
    }

    size_t SubscriberCount() const {
        const List* list = _list.Get();
        return list != nullptr ? list->LiveCount() : 0;
    }

    // The value as a stream: the current value on subscribing, then every change; it never
    // completes. The view may outlive the cell: subscribing through it then yields nothing.
    Observable<T> AsObservable() const {
        return Observable<T>(
            [ref = detail::ListRef<List>(EnsureList())](typename Observable<T>::OnNext next,
                                                        std::function<void()>) -> Subscription {
                if (!ref->OwnerAlive()) {
                    return {};
                }
                return ref->Owner->Subscribe(std::move(next));
            });
    }

private:
    bool Equal(const T& value) const {
        if constexpr (std::equality_comparable<T>) {
            return _value == value;
        } else {
            return false;
        }
    }
    void NotifyAll() {
        if (List* list = _list.Get()) {
            list->template Notify<true>(_value);
        }
    }
    List& EnsureList() const {
        List& list = _list.Ensure();
        list.Owner = this;
        return list;
    }
    void AdoptList() {
        if (List* list = _list.Get()) {
            list->Owner = this;
        }
    }

    T _value{};
    detail::ListHandle<List> _list;
};

}  // namespace Engine
