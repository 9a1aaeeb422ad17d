// EntityTie: one subscription held both by a system's lifetime and by an entity's membership bag.
#pragma once

#include <cstdint>

#include "engine/core/detail/intrusive_list.h"
#include "engine/reactive/subscription.h"

namespace Brimlet::Core::ECS::detail {

// The subscription ends at the first of: the system ending its ties (it was disabled) or the
// entity's bag letting go (the entity stopped matching). The system keeps its live ties in a
// list, so it holds nothing for ties that already ended and its memory stays bounded however
// often entities come and go. The tie is deleted once neither side refers to it.
class EntityTie final : public Engine::detail::IntrusiveNode,
                        public Engine::detail::SubscriptionTarget {
public:
    explicit EntityTie(Engine::Subscription inner) : _inner(std::move(inner)) {}

    // The guard the entity's bag holds.
    Engine::Subscription EntitySide() {
        _entitySide = true;
        return Engine::Subscription(*this, 0);
    }

    // The system lets go (it was unlinked from the system's list before).
    void EndFromSystem() {
        Engine::Subscription inner = std::move(_inner);
        if (!_entitySide) {
            delete this;
        }
        inner.Dispose();
    }

    // The entity's bag lets go.
    void Unsubscribe(uint64_t) noexcept override {
        Unlink();
        Engine::Subscription inner = std::move(_inner);
        delete this;
        inner.Dispose();
    }

private:
    Engine::Subscription _inner;
    bool _entitySide = false;
};

}  // namespace Brimlet::Core::ECS::detail
