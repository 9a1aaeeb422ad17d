// Sampling clips into vertex records and baking them into textures.
#include "game/utilities/vat_bake.h"

#include "engine/animation/skinned_mesh_data.h"
#include "engine/core/log.h"

namespace Veltra::Utilities {

// Clips pass one at a time through layout, sampling and writing, and each ends up as a baked clip
// or as an error line. The layout comes first because it fixes the frame count and frame times
// that sampling uses, and the writer then needs the same layout to place the records. One record
// buffer serves all the clips in turn.
bool WriteVatTexturesOnCpu(const Engine::VatLayout& layout,
                           std::span<const Engine::VertInfo> records, Engine::VatTextures& out,
                           std::string*) {
    Engine::WriteVatTextures(layout, records, out);
    return true;
}

// Needs a model with both bones and a mesh, since both are dereferenced unchecked; the caller's
// layout step has to refuse a model without a mesh first.
void SampleVatRecords(const Engine::SkinnedModel& model, const Engine::AnimationClip& clip,
                      const Engine::VatLayout& layout, std::vector<Engine::VertInfo>& records) {
    const Engine::Skeleton& bones = *model.Bones;
    const Engine::SkinnedMeshData& mesh = *model.Mesh;
    std::vector<Engine::NodeTransform> local;
    std::vector<glm::mat4> global(bones.Rest.size());
    std::vector<glm::mat4> joints(bones.Joints.size());
    Engine::SkinnedVertices skinned;
    const size_t vertices = mesh.VertexCount();
    records.resize(static_cast<size_t>(layout.Frames) * vertices);
    for (int frame = 0; frame < layout.Frames; ++frame) {
        // Starting again from the rest pose keeps one frame's pose out of the next: a node the
        // clip does not move stays at rest.
        local = bones.Rest;
        clip.Sample(layout.FrameTime(frame), local);
        bones.ComputeGlobals(local, global);
        bones.ComputeJointMatrices(global, joints);
        Engine::SkinVertices(mesh, joints, skinned);
        // With 100 vertices, vertex 5 of frame 2 is record 205.
        Engine::VertInfo* out = records.data() + static_cast<size_t>(frame) * vertices;
        for (size_t v = 0; v < vertices; ++v) {
            out[v].position = skinned.Positions[v];
            out[v].normal = skinned.Normals[v];
            // The buffer is reused, so a mesh without tangents must write zeros over those of an
            // earlier clip.
            out[v].tangent =
                skinned.Tangents.empty() ? glm::vec3(0.0f) : glm::vec3(skinned.Tangents[v]);
        }
    }
}

VatBakeResult BakeVatClips(const Engine::SkinnedModel& model, const std::string& objectName,
                           std::span<const VatClipRequest> requests,
                           const VatBakeSettings& settings, const VatTextureWriter& writer,
                           const std::function<void(size_t, const std::string&)>& progress) {
    VatBakeResult result;
    std::vector<Engine::VertInfo> records;
    // A missing mesh counts as 0 vertices, which the layout refuses before anything is sampled.
    const int vertices = model.Mesh ? static_cast<int>(model.Mesh->VertexCount()) : 0;
    for (size_t i = 0; i < requests.size(); ++i) {
        const VatClipRequest& request = requests[i];
        if (!request.Clip) {
            result.Errors.push_back("clip " + std::to_string(i) + ": no clip");
            continue;
        }
        const Engine::AnimationClip& clip = *request.Clip;
        const std::string what = "clip \"" + clip.Name + "\": ";
        const Engine::VatLayoutResult layout =
            Engine::ComputeVatLayout(clip.Length, settings.SamplingInterval, request.Looping,
                                     vertices, settings.PackTightly, settings.MaxTextureSize);
        if (!layout.Layout) {
            result.Errors.push_back(what + layout.Error);
            continue;
        }
        // Called after the layout is accepted, so a clip refused earlier is not announced. The
        // index is the request's, not the place in the result.
        if (progress) {
            progress(i, clip.Name);
        }
        if (settings.DebugLog) {
            Engine::Log::Info("---->dt:" + std::to_string(layout.Layout->Dt));
            for (int frame = 0; frame < layout.Layout->Frames; ++frame) {
                Engine::Log::Info(std::to_string(layout.Layout->FrameTime(frame) / clip.Length));
            }
        }
        SampleVatRecords(model, clip, *layout.Layout, records);
        VatBakedClip baked;
        baked.ClipName = clip.Name;
        baked.PositionName = objectName + "_" + clip.Name + "_posTex";
        baked.NormalName = objectName + "_" + clip.Name + "_normTex";
        baked.TangentName = objectName + "_" + clip.Name + "_tanTex";
        baked.Layout = *layout.Layout;
        std::string error;
        // An empty writer selects the CPU one.
        const bool written =
            writer ? writer(baked.Layout, records, baked.Textures, &error)
                   : WriteVatTexturesOnCpu(baked.Layout, records, baked.Textures, &error);
        if (!written) {
            result.Errors.push_back(what + error);
            continue;
        }
        // Refused clips leave no gap: if the second of three requests is null, Clips holds the
        // first and third, so match them by name, not by index.
        result.Clips.push_back(std::move(baked));
    }
    return result;
}

}  // namespace Veltra::Utilities
