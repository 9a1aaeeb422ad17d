// Demangled run-time class names, cached per type.
#include "engine/core/type_info.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>

namespace Engine {

// Demangles each class name once and keeps it in a process-wide map, whose entries stay put as it
// grows, so returned views remain valid. A name that fails to demangle is cached in its raw form.
std::string_view RuntimeTypeName(const std::type_info& type) {
    static std::unordered_map<std::type_index, std::string> cache;
    auto it = cache.find(type);
    if (it == cache.end()) {
        int status = 0;
        std::unique_ptr<char, void (*)(void*)> demangled(
            abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
        it = cache.emplace(type, status == 0 ? demangled.get() : type.name()).first;
    }
    return it->second;
}

}  // namespace Engine
