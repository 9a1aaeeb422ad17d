// PointerEventDispatcher entries and dispatch.
#include "engine/input/pointer_event_dispatcher.h"

#include <algorithm>

#include "engine/input/pointer_event_data.h"

namespace Engine {

// Keeps a list of entries and runs the matching ones when an event arrives. Callbacks may add or
// remove entries, or call Execute again, while the list is being walked, so it can only grow
// during a dispatch: Remove then just marks an entry, and Compact erases the marked ones when the
// outermost Execute ends. The queries pass over marked entries, so a removal shows at once.
// ToString uses a kind's numeric value as index, so its table must keep the order of the enum.
const char* ToString(PointerEventKind kind) {
    static const char* const names[] = {"PointerEnter",
                                        "PointerExit",
                                        "PointerDown",
                                        "PointerUp",
                                        "PointerClick",
                                        "Drag",
                                        "Drop",
                                        "Scroll",
                                        "UpdateSelected",
                                        "Select",
                                        "Deselect",
                                        "Move",
                                        "InitializePotentialDrag",
                                        "BeginDrag",
                                        "EndDrag",
                                        "Submit",
                                        "Cancel"};
    const auto index = static_cast<size_t>(kind);
    return index < std::size(names) ? names[index] : "Unknown";
}

void PointerEventDispatcher::AddEntry(PointerEventKind kind, std::vector<Callback> callbacks) {
    auto entry = std::make_unique<Entry>();
    entry->Kind = kind;
    entry->Callbacks = std::move(callbacks);
    _entries.push_back(std::move(entry));
}

void PointerEventDispatcher::AddEntry(PointerEventKind kind, Callback callback) {
    std::vector<Callback> callbacks;
    // Moved in by hand, since building the vector from an initializer list would copy the
    // callback.
    callbacks.push_back(std::move(callback));
    AddEntry(kind, std::move(callbacks));
}

size_t PointerEventDispatcher::EntryCount() const {
    return static_cast<size_t>(
        std::count_if(_entries.begin(), _entries.end(), [](const auto& e) { return !e->Removed; }));
}

std::vector<PointerEventKind> PointerEventDispatcher::EntryKinds() const {
    std::vector<PointerEventKind> kinds;
    for (const auto& e : _entries) {
        if (!e->Removed) {
            kinds.push_back(e->Kind);
        }
    }
    return kinds;
}

bool PointerEventDispatcher::HasEntry(PointerEventKind kind) const {
    return std::any_of(_entries.begin(), _entries.end(),
                       [kind](const auto& e) { return !e->Removed && e->Kind == kind; });
}

// The index must lie within the list; it is not checked.
void PointerEventDispatcher::Remove(size_t index) {
    if (_executing > 0) {
        // Erased once the running dispatch is over; until then it only stops running.
        _entries[index]->Removed = true;
        _hasRemoved = true;
    } else {
        _entries.erase(_entries.begin() + static_cast<std::ptrdiff_t>(index));
    }
}

void PointerEventDispatcher::RemoveEntries(PointerEventKind kind) {
    // Goes backwards because an immediate erase shifts the later entries down, and a forward walk
    // would skip one. An empty list ends the loop at once.
    for (size_t i = _entries.size(); i-- > 0;) {
        if (!_entries[i]->Removed && _entries[i]->Kind == kind) {
            Remove(i);
        }
    }
}

void PointerEventDispatcher::ClearEntries() {
    for (size_t i = _entries.size(); i-- > 0;) {
        if (!_entries[i]->Removed) {
            Remove(i);
        }
    }
}

void PointerEventDispatcher::Compact() {
    if (_executing == 0 && _hasRemoved) {
        std::erase_if(_entries, [](const auto& e) { return e->Removed; });
        _hasRemoved = false;
    }
}

void PointerEventDispatcher::Execute(PointerEventKind kind, BaseEventData& data) {
    ++_executing;
    // A destructor does the closing work so that the count also drops when a callback throws; left
    // too high, it would keep removed entries in the list for good.
    struct Done {
        PointerEventDispatcher& Self;
        ~Done() {
            --Self._executing;
            Self.Compact();
        }
    } done{*this};
    // Taken before the first callback, so entries added by callbacks lie beyond it. Nothing is
    // erased while _executing is above zero, so the indexes below it stay valid.
    const size_t count = _entries.size();
    for (size_t i = 0; i < count; ++i) {
        Entry& entry = *_entries[i];
        if (entry.Kind != kind) {
            continue;
        }
        // Removed is tested before each callback, so one that removes its own entry also stops
        // those after it.
        for (size_t c = 0; c < entry.Callbacks.size() && !entry.Removed; ++c) {
            // Calling an empty std::function would throw std::bad_function_call.
            if (entry.Callbacks[c]) {
                entry.Callbacks[c](data);
            }
        }
    }
}

}  // namespace Engine
