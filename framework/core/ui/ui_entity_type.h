// UIEntityType: the exact class of a UI entity, as the registry keys it, with its full name.
#pragma once

#include <string_view>
#include <typeindex>

#include "engine/core/type_info.h"

namespace Brimlet::Core::UI {

struct UIEntityType {
    std::type_index Index;
    std::string_view Name;

    template <class T>
    static UIEntityType Of() {
        return {std::type_index(typeid(T)), Engine::TypeNameOf<T>()};
    }
    template <class O>
    static UIEntityType OfInstance(const O& object) {
        return {std::type_index(typeid(object)), Engine::RuntimeTypeName(typeid(object))};
    }
    friend bool operator==(const UIEntityType& a, const UIEntityType& b) {
        return a.Index == b.Index;
    }
};

}  // namespace Brimlet::Core::UI
