// Road lines: offsets of parallel roads, the growth of a new road, colours by resource type.
#include "game/systems/es_road_view.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/render/line_renderer.h"
#include "engine/tasks/waits.h"
#include "framework/core/ecs/entity.h"
#include "framework/core/managers/managers.h"
#include "game/app_managers/m_config.h"
#include "game/components/map_components.h"
#include "game/configs/core_config.h"
#include "game/utilities/animation_curves/curves.h"

namespace Veltra::Systems {

using Brimlet::Core::ManagersCore::Managers;
using Components::CBuilding;
using Components::CRoad;

namespace {
// Turns a registered road into a drawn line and a pair of batch end points. Registration passes
// the connection points of both buildings to Compute, stores the batch points on the road, then
// either places the line at full length or lets Grow stretch it over several frames. A
// subscription keeps the line's colour in step with the road's resource type. Roads registered
// before the config manager is resolved are passed over.
constexpr glm::vec3 kUp{0.0f, 1.0f, 0.0f};
constexpr glm::vec3 kForward{0.0f, 0.0f, 1.0f};
constexpr float kBatchInset = 0.3f;  // batches stop short of the line's ends

// Two buildings at the same point give a zero vector; dividing by that length would spread NaN
// through the points Compute returns.
glm::vec3 Normalized(const glm::vec3& v) {
    const float length = glm::length(v);
    return length > 0.0f ? v / length : glm::vec3(0.0f);
}
}  // namespace

void ESRoadView::Declare(Brimlet::Core::ECS::SystemDeclarations& d) {
    d.SystemExecutionOrder(kExecutionOrder);
    d.OnEntitiesWithComponents<CRoad>();
}

Engine::Task<> ESRoadView::OnSystemEnable() {
    _managersResolved = co_await Managers::ResolveAllAsync(_mConfig);
}

// Rank 2 lies on the centre line and other ranks step sideways by k. With a = (0,0,0), b =
// (0,2,0), idA 2, idB 1, rank 3 and k 0.1, the shift is (0.1,0,0), the line runs from (0.1,0.1,0)
// to (0.1,1.9,0), and batches from (0.1,0.4,0) to (0.1,1.6,0).
ESRoadView::Geometry ESRoadView::Compute(const glm::vec3& a, const glm::vec3& b, int idA, int idB,
                                         int offsetRank, float k) {
    const glm::vec3 d = Normalized(b - a);
    // Both directions between one pair of buildings share one orientation, so their ranks
    // alone put them on opposite sides.
    const glm::vec3 c = idB < idA ? d : -d;
    const float theta =
        std::atan2(glm::dot(kForward, glm::cross(c, kUp)), glm::dot(c, kUp));  // c -> up
    // Turns the up axis onto c, so the x axis becomes the perpendicular along which ranks are
    // spread.
    const glm::quat q = glm::angleAxis(-theta, kForward);
    const glm::vec3 o = q * glm::vec3(k * static_cast<float>(offsetRank - 2), 0.0f, 0.0f);
    Geometry g;
    g.LineStart = a + o + k * d;
    g.LineEnd = b + o - k * d;
    g.StartPosition = g.LineStart + kBatchInset * d;
    g.EndPosition = g.LineEnd - kBatchInset * d;
    return g;
}

void ESRoadView::OnEntityRegistered(Brimlet::Core::ECS::Entity& entity) {
    if (!_managersResolved) {
        return;
    }
    CRoad& road = *entity.EComponent<CRoad>();
    const CBuilding* buildingA = road.BuildingA.Get();
    const CBuilding* buildingB = road.BuildingB.Get();
    if (buildingA == nullptr || buildingB == nullptr || buildingA->ConnectionPosition == nullptr ||
        buildingB->ConnectionPosition == nullptr) {
        ELogError("The road has no buildings to join", road);
        return;
    }
    const glm::vec3 a = buildingA->ConnectionPosition->Position();
    const glm::vec3 b = buildingB->ConnectionPosition->Position();
    const Geometry g =
        Compute(a, b, buildingA->UniqueID, buildingB->UniqueID, road.OffsetRank, RoadOffsetPerRank);
    // Written ahead of the line check, so a road without a line still gives its batches a path.
    road.StartPosition = g.StartPosition;
    road.EndPosition = g.EndPosition;

    Engine::LineRenderer* line = road.Line;
    if (line != nullptr) {
        line->SetPositionCount(2);
        line->SetPosition(0, g.LineStart);
        if (road.AnimateBuilding) {
            // Read before Grow starts, because Grow doubles the width at first and the disposable
            // needs the normal value.
            const float width = line->StartWidth();
            line->SetPosition(1, g.LineStart);
            // Growth takes half a second per unit of distance, so buildings 4 apart take 2
            // seconds.
            Engine::RoutineHandle growth = Engine::StartRoutine(
                *this, Grow(road, g.LineStart, g.LineEnd, width, glm::distance(a, b) * 0.5f));
            // A pooled road must come back at its normal width even if it left mid-growth.
            AddToEntityDisposable(entity,
                                  Engine::Subscription::FromAction([growth, line, width]() mutable {
                                      growth.Stop();
                                      line->SetStartWidth(width);
                                      line->SetEndWidth(width);
                                  }));
        } else {
            line->SetPosition(1, g.LineEnd);
        }
    }

    const Configs::CoreConfig& core = _mConfig->Core();
    AddToEntityDisposable(
        entity, road.RoadType.Subscribe([&core, line](const Components::ResourceType& type) {
            if (line == nullptr) {
                return;
            }
            if (const Engine::Color* color = core.ResourceColors.TryGet(type)) {
                line->SetStartColor(*color);
                line->SetEndColor(*color);
            }
        }));
}

Engine::Routine ESRoadView::Grow(CRoad& road, glm::vec3 start, glm::vec3 end, float width,
                                 float duration) {
    const Engine::AnimationCurve* curve = Utilities::AnimationCurves::Curves::FastIn();
    Engine::LineRenderer& line = *road.Line;
    auto apply = [&](float t) {
        // Clamping keeps an overshooting curve from pushing the line past its end. The width
        // shrinks as the line advances: a width of 0.2 is drawn as 0.4 at the start, 0.3 halfway
        // and 0.2 at the end.
        const float along = std::clamp(t, 0.0f, 1.0f);
        line.SetPosition(1, start + (end - start) * along);
        const float w = 2.0f * width + (width - 2.0f * width) * along;
        line.SetStartWidth(w);
        line.SetEndWidth(w);
    };
    apply(curve != nullptr ? curve->Evaluate(0.0f) : 0.0f);
    float progress = 0.0f;
    while (progress < 1.0f && duration > 0.0f) {
        co_await Engine::NextFrame();
        progress += static_cast<float>(Engine::Time::DeltaTime()) / duration;
        const float p = std::min(progress, 1.0f);
        apply(curve != nullptr ? curve->Evaluate(p) : p);
    }
    // Lands exactly on the end point and normal width, even when the curve does not finish at 1 or
    // a zero duration skips the loop.
    apply(1.0f);
}

}  // namespace Veltra::Systems
