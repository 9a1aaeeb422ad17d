// SkinnedModel: a skinned mesh, its skeleton and its clips, read from a glTF 2.0 file.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/animation/animation_clip.h"
#include "engine/animation/skeleton.h"
#include "engine/animation/skinned_mesh_data.h"

namespace Engine {

struct SkinnedModel {
    std::string Name;  // the skinned mesh's node
    std::shared_ptr<const Skeleton> Bones;
    std::shared_ptr<const SkinnedMeshData> Mesh;
    std::vector<std::shared_ptr<const AnimationClip>> Clips;  // in the file's order
};

struct SkinnedModelLoad {
    std::shared_ptr<const SkinnedModel> Model;  // null on failure
    std::string Error;                          // "path: reason" on failure
};

// Both ways the file's axes become this world's as GltfAxes says, as Model::Load reads them.
//
// Reads the first node that has both a mesh and a skin (.gltf or .glb). Its primitives are
// joined into one mesh of triangles; clips come from every animation, a clip's extras
// "looping" (default true) saying whether it loops. Refused with the path and the reason: an
// unreadable file, no skinned mesh, a mesh without vertices, more than 64 joints, channels with
// cubic-spline keys, data that does not fit together.
SkinnedModelLoad LoadSkinnedModel(const std::string& path);

// Writes `model` as one .gltf file with its buffer inside: every skeleton node (the skinned mesh
// on a node of its own, named as the model), the skin, and each clip as an animation with its
// looping flag in the extras. False with the reason in `error`.
bool SaveSkinnedModel(const SkinnedModel& model, const std::string& path, std::string* error);

}  // namespace Engine
