// Model: what a glTF 2.0 file holds for drawing (the node hierarchy, meshes and materials), read
// once and placed in a scene as often as wanted.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace Engine {

class GameObject;
class Material;
class Mesh;
class Transform;

// The file's right-handed axes become this world's as GltfAxes says (x mirrored, an asset's
// front, glTF's +z, stays +z; uvs from the lower left), and missing normals and tangents are
// computed.
class Model {
public:
    struct Node {
        std::string Name;
        int Parent = -1;  // index into Nodes; -1 for a root of the scene
        std::vector<int> Children;
        glm::vec3 Position{0.0f};
        glm::quat Rotation{1.0f, 0.0f, 0.0f, 0.0f};
        glm::vec3 Scale{1.0f};
        int MeshIndex = -1;  // into Meshes
        int SkinIndex = -1;  // the file's skin, for whoever reads skins
    };
    struct MeshEntry {
        std::shared_ptr<Mesh> Geometry;  // one sub-mesh per glTF primitive
        std::vector<int> Materials;      // per sub-mesh, into Materials
    };

    // Reads a .gltf (with its buffers and images, embedded or beside it) or a .glb. Null, with
    // the path and the member at fault in `error`, when the file is missing, cannot be read or
    // refers to anything out of range; nothing of such a file is kept.
    static std::shared_ptr<Model> Load(const std::string& path, std::string* error);

    std::string Name;  // the file's name without its folder and extension
    std::vector<Node> Nodes;
    std::vector<int> Roots;  // the default scene's nodes (every parentless node without one)
    std::vector<MeshEntry> Meshes;
    std::vector<std::shared_ptr<Material>> Materials;

    // Makes an object named after the model under `parent`, with one child object per node and
    // a MeshRenderer on each node that has a mesh. Meshes and materials are shared.
    GameObject& Instantiate(Transform* parent = nullptr) const;
};

}  // namespace Engine
