// Subscription: the move-only guard that ends one subscription when disposed or destroyed.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>

namespace Engine {

class SubscriptionBag;

namespace detail {
// Whatever a subscription ends. Unsubscribe runs exactly once per token handed out; the target
// then lets go of everything that subscription kept alive.
class SubscriptionTarget {
public:
    virtual ~SubscriptionTarget() = default;
    virtual void Unsubscribe(uint64_t token) noexcept = 0;
};
}  // namespace detail

class [[nodiscard]] Subscription {
public:
    Subscription() = default;
    Subscription(detail::SubscriptionTarget& target, uint64_t token) noexcept
        : _target(&target), _token(token) {}
    Subscription(Subscription&& other) noexcept
        : _target(std::exchange(other._target, nullptr)), _token(other._token) {}
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            Dispose();
            _target = std::exchange(other._target, nullptr);
            _token = other._token;
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { Dispose(); }

    // Ends the subscription; later calls do nothing. Safe inside a notification.
    void Dispose() noexcept {
        if (_target != nullptr) {
            std::exchange(_target, nullptr)->Unsubscribe(_token);
        }
    }
    // True until disposed (a subscription whose source has gone still counts as held).
    bool Held() const { return _target != nullptr; }
    explicit operator bool() const { return Held(); }

    // A subscription that runs `onDispose` once, when it is disposed.
    static Subscription FromAction(std::function<void()> onDispose);

    // Hands the subscription to `bag`, which disposes it when cleared.
    void AddTo(SubscriptionBag& bag) &&;

private:
    detail::SubscriptionTarget* _target = nullptr;
    uint64_t _token = 0;
};

}  // namespace Engine
