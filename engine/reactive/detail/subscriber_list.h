// The subscriber list behind signals and observable values: ordered callbacks, safe re-entrancy.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/reactive/subscription.h"

namespace Engine::detail {

// Shared by the owner (a signal or value), every subscription and every running notification,
// so that any of them may go first. Reference counts are plain: everything runs on one thread.
//
// Re-entrancy: while a notification runs (depth > 0) no slot is destroyed or moved. Removed
// subscribers are only marked dead, new ones are appended after the range being notified, and
// the list is compacted once the outermost notification ends. Slots live on the heap so a
// callback's own storage never moves while it runs, even when the vector grows.
template <class... Args>
class SubscriberList : public SubscriptionTarget {
public:
    using Callback = std::function<void(const Args&...)>;

    SubscriberList() = default;
    SubscriberList(const SubscriberList&) = delete;
    SubscriberList& operator=(const SubscriberList&) = delete;

    void AddRef() { ++_refs; }
    // A running notification or compaction keeps the list too; the last of them deletes it.
    void Release() {
        if (--_refs == 0 && _depth == 0) {
            delete this;
        }
    }

    bool OwnerAlive() const { return _ownerAlive; }
    size_t LiveCount() const { return _live; }

    // Appends a subscriber after every present one.
    Subscription Add(Callback callback) {
        auto slot = std::make_unique<Slot>();
        slot->Id = _nextId++;
        slot->Fn = std::move(callback);
        const uint64_t id = slot->Id;
        _slots.push_back(std::move(slot));
        ++_live;
        ++_refs;
        return Subscription(*this, id);
    }

    // Calls the newest subscriber alone (the current value a new subscriber receives).
    void NotifyLast(const Args&... args) {
        if (_slots.empty()) {
            return;
        }
        Guard guard(*this);
        Slot& slot = *_slots.back();
        if (slot.Live) {
            slot.Fn(args...);
        }
    }

    // Calls every live subscriber present when the call starts, in subscription order. With
    // `StopOnNewer`, stops as soon as a nested Notify has gone out: that one carried a newer
    // value to everybody, so nobody may receive this older one after it.
    template <bool StopOnNewer>
    void Notify(const Args&... args) {
        if (_live == 0) {
            return;
        }
        Guard guard(*this);
        uint64_t version = 0;
        if constexpr (StopOnNewer) {
            version = ++_version;
        }
        const size_t count = _slots.size();
        for (size_t i = 0; i < count; ++i) {
            Slot& slot = *_slots[i];
            if (!slot.Live) {
                continue;
            }
            slot.Fn(args...);
            if (!_ownerAlive) {
                break;
            }
            if constexpr (StopOnNewer) {
                if (_version != version) {
                    break;
                }
            }
        }
    }

    // The owner is going away: nobody is called again, and the owner's reference is dropped.
    void DetachOwner() {
        _ownerAlive = false;
        for (auto& slot : _slots) {
            slot->Live = false;
        }
        _live = 0;
        _holes = true;
        if (_depth == 0) {
            Compact();
        }
        Release();
    }

    void Unsubscribe(uint64_t id) noexcept override {
        if (_ownerAlive) {
            Remove(id);
        }
        Release();
    }

private:
    struct Slot {
        uint64_t Id = 0;
        bool Live = true;
        Callback Fn;
    };

    // Marks a notification as running, which also keeps the list alive.
    struct Guard {
        explicit Guard(SubscriberList& list) : List(list) { ++List._depth; }
        ~Guard() {
            if (--List._depth == 0) {
                List.EndOfOutermost();
            }
        }
        Guard(const Guard&) = delete;
        Guard& operator=(const Guard&) = delete;
        SubscriberList& List;
    };

    void EndOfOutermost() {
        if (_holes) {
            Compact();
        }
        if (_refs == 0) {
            delete this;
        }
    }

    void Remove(uint64_t id) {
        // Ids grow with every Add and compaction keeps the order, so the slots stay sorted.
        auto it =
            std::lower_bound(_slots.begin(), _slots.end(), id,
                             [](const std::unique_ptr<Slot>& s, uint64_t v) { return s->Id < v; });
        if (it == _slots.end() || (*it)->Id != id || !(*it)->Live) {
            return;
        }
        (*it)->Live = false;
        --_live;
        _holes = true;
        if (_depth == 0) {
            Compact();
        }
    }

    // Drops dead slots. A callback's destructor may subscribe or unsubscribe here, so callbacks
    // are destroyed first, with the list marked busy and every slot still in place, and the
    // emptied slots are erased only after that.
    void Compact() {
        ++_depth;
        while (_holes) {
            _holes = false;
            for (size_t i = 0; i < _slots.size(); ++i) {
                Slot& slot = *_slots[i];
                if (!slot.Live && slot.Fn) {
                    Callback doomed;
                    doomed.swap(slot.Fn);
                }
            }
        }
        std::erase_if(_slots, [](const std::unique_ptr<Slot>& s) { return !s->Live; });
        --_depth;
    }

    std::vector<std::unique_ptr<Slot>> _slots;
    int _refs = 1;  // the owner's
    int _depth = 0;
    size_t _live = 0;
    uint64_t _nextId = 1;
    uint64_t _version = 0;
    bool _ownerAlive = true;
    bool _holes = false;
};

// An owner's reference to its lazily created list; the list outlives the owner as long as a
// subscription or a running notification still needs it.
template <class List>
class ListHandle {
public:
    ListHandle() = default;
    ListHandle(ListHandle&& other) noexcept : _list(std::exchange(other._list, nullptr)) {}
    ListHandle& operator=(ListHandle&& other) noexcept {
        if (this != &other) {
            Reset();
            _list = std::exchange(other._list, nullptr);
        }
        return *this;
    }
    ~ListHandle() { Reset(); }

    List* Get() const { return _list; }
    List& Ensure() const {
        if (_list == nullptr) {
            _list = new List();
        }
        return *_list;
    }
    void Reset() {
        if (_list != nullptr) {
            std::exchange(_list, nullptr)->DetachOwner();
        }
    }

private:
    mutable List* _list = nullptr;
};

// A counted reference to a list, for views that subscribe later.
template <class List>
class ListRef {
public:
    explicit ListRef(List& list) : _list(&list) { _list->AddRef(); }
    ListRef(const ListRef& other) : _list(other._list) { _list->AddRef(); }
    ListRef& operator=(const ListRef&) = delete;
    ~ListRef() { _list->Release(); }
    List& operator*() const { return *_list; }
    List* operator->() const { return _list; }

private:
    List* _list;
};

}  // namespace Engine::detail
