// Subscriptions built from a dispose action, and handing a subscription to a bag.
#include "engine/reactive/subscription.h"

#include "engine/reactive/subscription_bag.h"

namespace Engine {
namespace {
class ActionTarget final : public detail::SubscriptionTarget {
public:
    explicit ActionTarget(std::function<void()> action) : _action(std::move(action)) {}
    void Unsubscribe(uint64_t) noexcept override {
        // The action may dispose other things, even ones that own this target: run it last.
        std::function<void()> action = std::move(_action);
        delete this;
        if (action) {
            action();
        }
    }

private:
    std::function<void()> _action;
};
}  // namespace

Subscription Subscription::FromAction(std::function<void()> onDispose) {
    return Subscription(*new ActionTarget(std::move(onDispose)), 0);
}

void Subscription::AddTo(SubscriptionBag& bag) && {
    bag.Add(std::move(*this));
}

}  // namespace Engine
