// Class relations by type identity.
#pragma once

#include "engine/core/type_info.h"

namespace Brimlet::Core::Extensions {

struct TypeExtension {
    // True if the first class is the second or derives from it.
    static bool IsSameOrSubclassOf(const Engine::TypeInfo& potentialDescendant,
                                   const Engine::TypeInfo& potentialBase) {
        return potentialDescendant.IsSameOrSubclassOf(potentialBase);
    }
};

}  // namespace Brimlet::Core::Extensions
