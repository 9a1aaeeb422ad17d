// What a NavMesh holds of Detour, for the crowd beside it; forward declarations only.
#pragma once

class dtNavMesh;
class dtNavMeshQuery;

namespace Engine::detail {

struct NavMeshData {
    NavMeshData() = default;
    ~NavMeshData();
    NavMeshData(const NavMeshData&) = delete;
    NavMeshData& operator=(const NavMeshData&) = delete;

    dtNavMesh* Mesh = nullptr;  // null for an empty mesh
    dtNavMeshQuery* Query = nullptr;
    int PolygonCount = 0;
};

// Walkable polygons carry this flag; queries include only them.
inline constexpr unsigned short kWalkableFlag = 1;

}  // namespace Engine::detail
