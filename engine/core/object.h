// Object: the root of everything the engine owns, with identity, a name, and weak references.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/detail/intrusive_list.h"
#include "engine/core/type_info.h"

namespace Engine {

class Object;

namespace detail {
// Shared by an object and every Ref to it; cleared when the object goes away.
struct ObjectLife {
    Object* Target;
};

// Something whose life is bounded by an object's (a routine, a detached task...). The owner
// calls OwnerEnded() once, when it is destroyed (or, for links on a behaviour's enable list,
// when it is disabled); the link is unlinked before the call.
class LifetimeLink : public IntrusiveNode {
public:
    virtual ~LifetimeLink() = default;
    virtual void OwnerEnded() = 0;
};

void EndLinks(IntrusiveList<LifetimeLink>& links);
}  // namespace detail

class Object {
public:
    using EngineDeclaredType = Object;
    static const TypeInfo& StaticType() {
        static const TypeInfo info{"Engine::Object", nullptr, &typeid(Object)};
        return info;
    }
    virtual const TypeInfo& GetType() const { return StaticType(); }

    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    virtual const std::string& Name() const = 0;
    uint64_t InstanceId() const { return _instanceId; }

    // Destruction happens at the end of the current frame. Null is ignored.
    static void Destroy(Object* object);
    bool DestroyRequested() const { return _destroyRequested; }

    // Ends `link` when this object is destroyed.
    void AddDestroyLink(detail::LifetimeLink& link) { _destroyLinks.PushBack(link); }

protected:
    Object();
    virtual void RequestDestroy() = 0;
    void MarkDestroyRequested() { _destroyRequested = true; }
    // Ends everything bound to this object's life; run just before it is torn down.
    void EndDestroyLinks() { detail::EndLinks(_destroyLinks); }

private:
    template <class T>
    friend class Ref;
    // Kept small, the flag last: a component's hot fields then start in the first cache line.
    uint64_t _instanceId;
    std::shared_ptr<detail::ObjectLife> _life;
    detail::IntrusiveList<detail::LifetimeLink> _destroyLinks;
    bool _destroyRequested = false;
};

// A non-owning reference that turns null once its target is destroyed.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) {
        if (target != nullptr) {
            _life = static_cast<const Object*>(target)->_life;
            _target = target;
        }
    }
    Ref(T& target) : Ref(&target) {}
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other)
        : _life(other._life), _target(other._target) {}

    T* Get() const { return (_life && _life->Target != nullptr) ? _target : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool IsAlive() const { return Get() != nullptr; }
    friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }

private:
    template <class U>
    friend class Ref;
    std::shared_ptr<detail::ObjectLife> _life;
    T* _target = nullptr;
};

}  // namespace Engine
