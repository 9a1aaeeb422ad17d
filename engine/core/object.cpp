// Object identity and the weak-reference control block.
#include "engine/core/object.h"

namespace Engine {
namespace {
// Numbers objects from 1 and carries their end to others: the destructor ends bound links, then
// clears the Target that weak references check.
uint64_t g_nextInstanceId = 1;
}

namespace detail {
void EndLinks(IntrusiveList<LifetimeLink>& links) {
    // Popping one link at a time lets OwnerEnded add or remove others meanwhile.
    while (LifetimeLink* link = links.PopFront()) {
        link->OwnerEnded();
    }
}
}  // namespace detail

Object::Object()
    : _instanceId(g_nextInstanceId++),
      _life(std::make_shared<detail::ObjectLife>(detail::ObjectLife{this})) {}

Object::~Object() {
    EndDestroyLinks();
    _life->Target = nullptr;
}

void Object::Destroy(Object* object) {
    if (object != nullptr && !object->_destroyRequested) {
        object->RequestDestroy();
    }
}

}  // namespace Engine
