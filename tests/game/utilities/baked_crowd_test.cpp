// The baked crowd: the named clips baked once, copies drawing them from their own moments, and a
// clip the model lacks refused by name (no GL: the CPU bakes, textures wait for a device).
#include "game/utilities/baked_crowd.h"

#include <gtest/gtest.h>

#include <memory>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/render/material.h"
#include "engine/render3d/mesh.h"
#include "engine/render3d/vat_renderer.h"
#include "game/utilities/vat_texture_baker.h"
#include "tools/mannequin/mannequin.h"

namespace {
using namespace Veltra::Utilities;

// Bakes named clips of one mannequin and checks the copies drawn from them, then checks that a bad
// request leaves nothing behind. The model is made on the first call and shared as const by both
// tests, so neither can change it for the other. A crowd has to be baked before clips are looked
// up or copies added, since both draw on what the bake stored in it.
std::shared_ptr<const Engine::SkinnedModel> Model() {
    static const auto model = std::make_shared<const Engine::SkinnedModel>(
        Veltra::Tools::MakeMannequin(Veltra::Tools::MannequinDetail::Crowd));
    return model;
}

TEST(BakedCrowdTest, CopiesDrawTheirOwnClipFromTheirOwnMomentOnTheBindPoseMesh) {
    Engine::Runtime runtime;
    BakedCrowd crowd;
    constexpr const char* kClips[] = {"Ymca Dance", "Samba Dancing"};
    ASSERT_TRUE(BakeCrowd(crowd, "Fans", Model(), kClips));
    ASSERT_NE(crowd.Source, nullptr);
    EXPECT_EQ(crowd.Baker->Results().size(), 2u);
    ASSERT_NE(crowd.Mesh, nullptr);
    EXPECT_EQ(crowd.Mesh->VertexCount(), Model()->Mesh->VertexCount());
    const auto ymca = crowd.Clip("Ymca Dance");
    const auto samba = crowd.Clip("Samba Dancing");
    ASSERT_NE(ymca, nullptr);
    ASSERT_NE(samba, nullptr);
    EXPECT_NE(ymca, samba);
    // A name that was not in the list gives null, not some other clip.
    EXPECT_EQ(crowd.Clip("Running"), nullptr) << "not baked";

    Engine::GameObject& stand = Engine::GameObject::Create("Stand");
    auto material = std::make_shared<Engine::Material>("Standard");
    Engine::VatRenderer& a = AddCrowdCopy(crowd, "Ymca Dance", {1, 2, 3}, glm::quat(1, 0, 0, 0),
                                          material, 0.5f, &stand.GetTransform());
    // No parent is passed here, unlike the first copy, which is placed under the stand.
    Engine::VatRenderer& b = AddCrowdCopy(crowd, "Samba Dancing", {4, 2, 3},
                                          glm::angleAxis(1.0f, glm::vec3(0, 1, 0)), material, 2.0f);
    ASSERT_EQ(crowd.Copies.size(), 2u);
    // The crowd lists the very renderers that were returned, in the order they were added.
    EXPECT_EQ(crowd.Copies[0], &a);
    EXPECT_EQ(a.GetClip(), ymca);
    EXPECT_EQ(b.GetClip(), samba);
    EXPECT_EQ(a.GetMesh(), crowd.Mesh);
    EXPECT_EQ(a.SharedMaterial(), material);
    // The moment is kept in each renderer's property block, so both copies can share one material
    // and still start at 0.5 and 2.0.
    EXPECT_FLOAT_EQ(a.PropertyBlock().GetFloat("_Offset"), 0.5f);
    EXPECT_FLOAT_EQ(b.PropertyBlock().GetFloat("_Offset"), 2.0f);
    EXPECT_EQ(a.GetTransform().Parent(), &stand.GetTransform());
    EXPECT_EQ(a.GetTransform().Position(), glm::vec3(1, 2, 3));
    // The angle of the rotation is compared with a tolerance, as it is worked out again from the
    // quaternion.
    EXPECT_NEAR(glm::angle(b.GetTransform().Rotation()), 1.0f, 1e-5f);
}

TEST(BakedCrowdTest, AClipTheModelLacksIsRefusedByNameAndNothingIsMade) {
    Engine::Runtime runtime;
    Engine::LogCapture log;
    BakedCrowd crowd;
    // The first clip exists and the second does not: one missing name refuses the whole bake, and
    // the good clip is not kept either.
    constexpr const char* kClips[] = {"Ymca Dance", "Moonwalk"};
    EXPECT_FALSE(BakeCrowd(crowd, "Fans", Model(), kClips));
    EXPECT_EQ(crowd.Baker, nullptr);
    EXPECT_EQ(crowd.Mesh, nullptr);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error,
                             "The crowd 'Fans': the model has no clip \"Moonwalk\""));
    EXPECT_EQ(Engine::SceneManager::FindObjectOfType<VATTextureBaker>(), nullptr)
        << "no source object was made";
    EXPECT_FALSE(BakeCrowd(crowd, "Nobody", nullptr, kClips));
    // The null model added the second error, so each refused call logged exactly once.
    EXPECT_EQ(log.Count(Engine::LogLevel::Error), 2u);
}

}  // namespace
