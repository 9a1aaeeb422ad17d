// PointerEventDispatcher: the component that receives an object's pointer events and runs the
// callbacks of its entries, each entry an event kind and its callbacks, in list order.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/input/pointer_event_kind.h"

namespace Engine {

class BaseEventData;

class PointerEventDispatcher final : public Behaviour {
    ENGINE_TYPE(Engine::PointerEventDispatcher, Behaviour)
public:
    using Callback = std::function<void(BaseEventData&)>;

    void AddEntry(PointerEventKind kind, std::vector<Callback> callbacks);
    void AddEntry(PointerEventKind kind, Callback callback);
    size_t EntryCount() const;
    std::vector<PointerEventKind> EntryKinds() const;
    // Walks from the last entry to the first, removing those of `kind`.
    void RemoveEntries(PointerEventKind kind);
    void ClearEntries();
    bool HasEntry(PointerEventKind kind) const;

    // Runs the callbacks of every entry of `kind`, in list order. Entries added meanwhile wait
    // for the next event; entries removed meanwhile do not run.
    void Execute(PointerEventKind kind, BaseEventData& data);

private:
    struct Entry {
        PointerEventKind Kind;
        std::vector<Callback> Callbacks;
        bool Removed = false;
    };
    void Remove(size_t index);
    void Compact();

    // Entries are heap-held so that a callback running during Execute stays where it is while
    // the list grows.
    std::vector<std::unique_ptr<Entry>> _entries;
    int _executing = 0;
    bool _hasRemoved = false;
};

}  // namespace Engine
