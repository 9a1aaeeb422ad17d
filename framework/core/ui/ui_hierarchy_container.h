// UIHierarchyContainer: an asset that replaces the UI manager's default drawing layers.
#pragma once

#include <utility>
#include <vector>

#include "engine/core/type_info.h"

namespace Engine {
class GameObject;
}

namespace Brimlet::Core::UI {

class UIHierarchyContainer {
public:
    using Layer = std::pair<Engine::GameObject*, const Engine::TypeInfo*>;
    virtual ~UIHierarchyContainer() = default;
    // Each pair becomes a layer holding the entities of that class or one derived from it.
    virtual std::vector<Layer> GetHierarchyStructureOverride() { return {}; }
};

}  // namespace Brimlet::Core::UI
