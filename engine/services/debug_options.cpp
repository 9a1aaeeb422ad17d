// Debug option lists.
#include "engine/services/debug_options.h"

namespace Engine {

// Builds an ordered list of debug options, each a name, a kind and the callbacks for that kind.
// Every adding method fills only its own kind's callbacks and leaves the others empty, so a reader
// must check `Type` before calling one.
void DebugOptionList::Bool(std::string name, std::function<bool()> get,
                           std::function<void(bool)> set) {
    DebugOption o;
    o.Type = DebugOption::Kind::Bool;
    o.Name = std::move(name);
    o.GetBool = std::move(get);
    o.SetBool = std::move(set);
    _options.push_back(std::move(o));
}

void DebugOptionList::Int(std::string name, std::function<int()> get,
                          std::function<void(int)> set) {
    DebugOption o;
    o.Type = DebugOption::Kind::Int;
    o.Name = std::move(name);
    o.GetInt = std::move(get);
    o.SetInt = std::move(set);
    _options.push_back(std::move(o));
}

void DebugOptionList::Double(std::string name, std::function<double()> get,
                             std::function<void(double)> set) {
    DebugOption o;
    o.Type = DebugOption::Kind::Double;
    o.Name = std::move(name);
    o.GetDouble = std::move(get);
    o.SetDouble = std::move(set);
    _options.push_back(std::move(o));
}

// An empty `set` is stored as it is and marks the text as read only.
void DebugOptionList::Text(std::string name, std::function<std::string()> get,
                           std::function<void(std::string)> set) {
    DebugOption o;
    o.Type = DebugOption::Kind::Text;
    o.Name = std::move(name);
    o.GetText = std::move(get);
    o.SetText = std::move(set);
    _options.push_back(std::move(o));
}

void DebugOptionList::Operation(std::string name, std::function<void()> run) {
    DebugOption o;
    o.Type = DebugOption::Kind::Operation;
    o.Name = std::move(name);
    o.Run = std::move(run);
    _options.push_back(std::move(o));
}

// Compares names exactly, in order; duplicates are not rejected when added, so the first one wins.
// The pointer leads into the vector and is invalid once another option is added. Null when no name
// matches.
const DebugOption* DebugOptionList::Find(std::string_view name) const {
    for (const DebugOption& o : _options) {
        if (o.Name == name) {
            return &o;
        }
    }
    return nullptr;
}

}  // namespace Engine
