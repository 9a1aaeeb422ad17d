// ESRoadView: draws each road between its buildings, side by side with its parallel roads,
// growing when newly built, and writes the end points its batches travel between.
#pragma once

#include <glm/vec3.hpp>

#include "engine/tasks/routine.h"
#include "framework/core/ecs/on_entity_system.h"

namespace Veltra::AppManagers {
class MConfig;
}
namespace Veltra::Components {
class CRoad;
}

namespace Veltra::Systems {

class ESRoadView final : public Brimlet::Core::ECS::OnEntitySystem {
    BRIMLET_SYSTEM(Veltra::Systems::ESRoadView, Brimlet::Core::ECS::OnEntitySystem)
public:
    // Before the batch system, which reads the end points written here.
    static constexpr int8_t kExecutionOrder = -10;
    static void Declare(Brimlet::Core::ECS::SystemDeclarations& d);

    static constexpr float kDefaultOffsetPerRank = 0.1f;
    // Both the sideways step between parallel roads and the gap left at each building.
    float RoadOffsetPerRank = kDefaultOffsetPerRank;

    struct Geometry {
        glm::vec3 LineStart{0.0f};
        glm::vec3 LineEnd{0.0f};
        glm::vec3 StartPosition{0.0f};  // where batches start
        glm::vec3 EndPosition{0.0f};    // where batches arrive
    };
    // The drawn line and the batch end points of a road of `offsetRank` from a to b, whose
    // buildings have the identifiers idA and idB.
    static Geometry Compute(const glm::vec3& a, const glm::vec3& b, int idA, int idB,
                            int offsetRank, float offsetPerRank);

protected:
    Engine::Task<> OnSystemEnable() override;
    void OnEntityRegistered(Brimlet::Core::ECS::Entity& entity) override;

private:
    Engine::Routine Grow(Components::CRoad& road, glm::vec3 start, glm::vec3 end, float width,
                         float duration);

    AppManagers::MConfig* _mConfig = nullptr;
    bool _managersResolved = false;  // every manager above was found
};

}  // namespace Veltra::Systems
