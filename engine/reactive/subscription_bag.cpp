// SubscriptionBag: clearing and disposing, safe from inside a notification or a member's dispose.
#include "engine/reactive/subscription_bag.h"

namespace Engine {

SubscriptionBag::SubscriptionBag(SubscriptionBag&& other) noexcept
    : _members(std::move(other._members)), _disposed(other._disposed) {
    other._members.clear();
}

SubscriptionBag& SubscriptionBag::operator=(SubscriptionBag&& other) noexcept {
    if (this != &other) {
        Clear();
        _members = std::move(other._members);
        other._members.clear();
        _disposed = other._disposed;
    }
    return *this;
}

SubscriptionBag::~SubscriptionBag() {
    if (_destroyedFlag != nullptr) {
        *_destroyedFlag = true;
    }
    _disposed = true;
    // A member's dispose that adds to this bag now sees it disposed and ends the newcomer.
    std::vector<Subscription> members = std::move(_members);
    for (Subscription& member : members) {
        member.Dispose();
    }
}

void SubscriptionBag::Add(Subscription subscription) {
    if (_disposed) {
        subscription.Dispose();
        return;
    }
    _members.push_back(std::move(subscription));
}

void SubscriptionBag::Clear() {
    if (_members.empty()) {
        return;
    }
    // Work on a detached list: a member's dispose may add to, clear or even destroy this bag.
    std::vector<Subscription> members;
    members.swap(_members);
    bool destroyed = false;
    bool* const outer = std::exchange(_destroyedFlag, &destroyed);
    for (Subscription& member : members) {
        member.Dispose();
    }
    if (destroyed) {
        if (outer != nullptr) {
            *outer = true;
        }
        return;
    }
    _destroyedFlag = outer;
    // Keep the buffer for the next round of members unless new ones arrived meanwhile.
    members.clear();
    if (_members.empty()) {
        _members.swap(members);
    }
}

void SubscriptionBag::Dispose() {
    _disposed = true;
    Clear();
}

}  // namespace Engine
