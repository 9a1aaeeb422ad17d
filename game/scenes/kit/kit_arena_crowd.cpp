// Stands on the four sides and the rows of dancers on them.
#include "game/scenes/kit/kit_arena_crowd.h"

#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <glm/gtc/constants.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/animation/skinned_model.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/render/material.h"
#include "engine/render3d/mesh.h"
#include "engine/render3d/mesh_renderer.h"
#include "game/scenes/kit/kit_arena_layout.h"
#include "game/utilities/baked_crowd.h"

namespace Veltra::Scenes::KitArena {
namespace {

using Engine::Color;
using Engine::GameObject;

constexpr std::array<const char*, 3> kDances = {"Chicken Dance", "Ymca Dance", "Samba Dancing"};
constexpr float kSpacing = 1.7f;
constexpr float kStandDepth = 5.0f;
constexpr float kRowDepth = 1.8f;

// The front row stands level with the walls' tops, less a head.
float RowTop(int row) {
    return 0.9f + 0.7f * static_cast<float>(row);
}

std::shared_ptr<Engine::Material> Lit(Color color) {
    auto material = std::make_shared<Engine::Material>("Standard");
    material->SetMainColor(color);
    return material;
}

// One side: its stand, and rows of dancers facing the floor. `inward` points at the floor.
struct Side {
    glm::vec3 Inward;
    int Rows;
    // The camera looks along +z from behind the player: the near stand is never in view, and
    // dancers there would cost their drawing for nothing.
    bool Seen;
};

}  // namespace

void BuildSpectators(const std::filesystem::path& models) {
    GameObject& stands = GameObject::Create("Stands");
    const auto standLook = Lit(Color::Hex(0x8c7a66));
    const float out = kHalfSize + 1.0f;  // the walls' outer faces
    const Side sides[] = {
        {{0, 0, -1}, 2, true}, {{0, 0, 1}, 1, false}, {{-1, 0, 0}, 1, true}, {{1, 0, 0}, 1, true}};
    // A step per row, each higher than the one before it, so that every row sees over the wall.
    for (const Side& side : sides) {
        const glm::vec3 across = -side.Inward;
        const glm::vec3 along = glm::abs(glm::vec3(side.Inward.z, 0.0f, side.Inward.x));
        for (int row = 0; row < side.Rows; ++row) {
            const float from = kRowDepth * static_cast<float>(row);
            const float to = row + 1 == side.Rows ? kStandDepth : from + kRowDepth;
            const float top = RowTop(row);
            const glm::vec3 size = along * (2.0f * (out + kStandDepth)) +
                                   glm::abs(across) * (to - from) +
                                   glm::vec3(0.0f, top + 1.0f, 0.0f);
            GameObject& stand = GameObject::Create("Stand", &stands.GetTransform());
            stand.GetTransform().SetPosition(across * (out + (from + to) * 0.5f) +
                                             glm::vec3(0.0f, (top - 1.0f) * 0.5f, 0.0f));
            auto& renderer = stand.AddComponent<Engine::MeshRenderer>();
            renderer.SetMesh(Engine::Mesh::Box(size));
            renderer.SetSharedMaterial(standLook);
        }
    }

    const Engine::SkinnedModelLoad load =
        Engine::LoadSkinnedModel((models / "mannequin_crowd.gltf").string());
    if (!load.Model) {
        Engine::Log::Error("The arena's stands stay empty: " + load.Error);
        return;
    }
    Utilities::BakedCrowd crowd;
    if (!Utilities::BakeCrowd(crowd, "Spectators", load.Model, kDances)) {
        return;
    }
    const std::array<std::shared_ptr<Engine::Material>, 4> shirts = {
        Lit(Color(1.0f, 1.0f, 1.0f)), Lit(Color::Hex(0xffb0a0)), Lit(Color::Hex(0xa8d0ff)),
        Lit(Color::Hex(0xfff0a0))};
    int index = 0;
    for (const Side& side : sides) {
        if (!side.Seen) {
            continue;
        }
        const glm::vec3 across = -side.Inward;
        const glm::vec3 along = glm::abs(glm::vec3(side.Inward.z, 0.0f, side.Inward.x));
        const glm::quat facing =
            glm::angleAxis(std::atan2(side.Inward.x, side.Inward.z), glm::vec3(0.0f, 1.0f, 0.0f));
        // The corners belong to the far and near stands.
        const float reach = side.Inward.x != 0.0f ? kHalfSize - 1.0f : out + kStandDepth - 1.0f;
        for (int row = 0; row < side.Rows; ++row) {
            const float distance = out + 0.9f + kRowDepth * static_cast<float>(row);
            const float stagger = static_cast<float>(row) * kSpacing * 0.5f;
            for (float a = -reach + stagger; a <= reach; a += kSpacing) {
                const glm::vec3 at =
                    across * distance + along * a + glm::vec3(0.0f, RowTop(row), 0.0f);
                // Out of step: each copy its own dance, shirt and moment of it.
                const float offset = 3.0f * std::fmod(0.618034f * static_cast<float>(index), 1.0f);
                Utilities::AddCrowdCopy(crowd, kDances[static_cast<size_t>(index) % kDances.size()],
                                        at, facing, shirts[static_cast<size_t>(index / 3) % 4],
                                        offset, &stands.GetTransform());
                ++index;
            }
        }
    }
}

}  // namespace Veltra::Scenes::KitArena
