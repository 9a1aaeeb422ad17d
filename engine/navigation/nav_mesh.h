// NavMesh: a navigation mesh built from walkable geometry, with the polygons that cannot be
// reached from any seed point left out, and the queries agents and game rules ask of it.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <span>
#include <string>

#include <glm/vec3.hpp>

#include "engine/navigation/nav_geometry.h"

namespace Engine {

// In world units unless named otherwise; the agent values are those of the largest agent.
struct NavMeshSettings {
    float CellSize = 0.3f;
    float CellHeight = 0.2f;
    float AgentHeight = 2.0f;
    float AgentRadius = 0.5f;
    float AgentMaxClimb = 0.4f;
    float AgentMaxSlope = 45.0f;  // degrees
    float MaxEdgeLength = 12.0f;
    float MaxSimplificationError = 1.3f;
    int MinRegionSize = 8;  // cells along a side; smaller islands are dropped
    int MergeRegionSize = 20;
    float DetailSampleDistance = 6.0f;  // cells
    float DetailSampleMaxError = 1.0f;  // cell heights
};

namespace detail {
struct NavMeshData;
}

class NavMesh {
public:
    // Builds the mesh; with seeds, only polygons connected to the one under a seed stay. Empty
    // geometry (or nothing walkable) gives an empty mesh, which answers every query with
    // nothing. Null with `error` only when the settings are unusable.
    static std::unique_ptr<NavMesh> Build(const NavGeometry& geometry,
                                          std::span<const glm::vec3> seeds,
                                          const NavMeshSettings& settings, std::string& error);
    ~NavMesh();
    NavMesh(const NavMesh&) = delete;
    NavMesh& operator=(const NavMesh&) = delete;

    int PolygonCount() const;
    bool Empty() const { return PolygonCount() == 0; }

    // The point of the mesh nearest to `point`, if one lies within `maxDistance` of it.
    std::optional<glm::vec3> NearestPoint(const glm::vec3& point, float maxDistance) const;
    // A point drawn on the mesh within `radius` of the mesh point nearest to `center`, from
    // `generator` alone (the same generator state gives the same point).
    std::optional<glm::vec3> RandomPointAround(const glm::vec3& center, float radius,
                                               std::mt19937_64& generator) const;
    // Where an agent standing at `from` can get closest to `target`: the target's nearest
    // mesh point when a path leads there, else the nearest point of the last polygon a path
    // reaches. Nothing when `from` is off the mesh.
    std::optional<glm::vec3> ReachablePoint(const glm::vec3& from, const glm::vec3& target) const;

    const NavMeshSettings& Settings() const { return _settings; }
    detail::NavMeshData& Data() const { return *_data; }

private:
    NavMesh(std::unique_ptr<detail::NavMeshData> data, const NavMeshSettings& settings);
    std::unique_ptr<detail::NavMeshData> _data;
    NavMeshSettings _settings;
};

}  // namespace Engine
