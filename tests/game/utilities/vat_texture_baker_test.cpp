// The baker on a character and the offset setter on its baked copies (no GL: the CPU writes).
#include "game/utilities/vat_texture_baker.h"

#include <gtest/gtest.h>

#include "engine/animation/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/runtime.h"
#include "engine/render3d/skinned_mesh_renderer.h"
#include "engine/render3d/vat_renderer.h"
#include "tools/mannequin/mannequin.h"

namespace {
using namespace Veltra::Utilities;

// Built once and handed out as a shared pointer, the form in which SetModel is given it below.
std::shared_ptr<const Engine::SkinnedModel> Crowd() {
    static const auto model = std::make_shared<const Engine::SkinnedModel>(
        Veltra::Tools::MakeMannequin(Veltra::Tools::MannequinDetail::Crowd));
    return model;
}

TEST(VATTextureBakerTest, ResetTakesTheAnimatorsClipsAndBakeBakesThemFromTheSkinnedChild) {
    Engine::Runtime runtime;
    Engine::GameObject& character = Engine::GameObject::Create("Hero");
    auto& baker = character.AddComponent<VATTextureBaker>();
    baker.Reset();  // no animator yet: nothing changes
    EXPECT_TRUE(baker.ClipsInfos.empty());
    Engine::GameObject& body = Engine::GameObject::Create("Body", &character.GetTransform());
    auto& animator = body.AddComponent<Engine::Animator>();
    animator.SetSkeleton(Crowd()->Bones);
    animator.AddStates(Crowd()->Clips);
    // Reset goes by clip and not by state name, so this thirteenth state still leaves 12 entries
    // below.
    animator.AddState("Run again", Crowd()->Clips[8]);  // the same clip twice counts once
    {
        Engine::LogCapture log;
        // The body has an animator but no skinned mesh renderer yet, so Bake fails as a whole with
        // a single error.
        EXPECT_FALSE(baker.Bake());
        EXPECT_EQ(baker.Errors(), (std::vector<std::string>{"no skinned mesh among the children"}));
    }
    body.AddComponent<Engine::SkinnedMeshRenderer>().SetModel(Crowd());
    baker.Reset();
    ASSERT_EQ(baker.ClipsInfos.size(), 12u);
    for (size_t i = 0; i < 12; ++i) {
        EXPECT_EQ(baker.ClipsInfos[i].Clip->Name, Veltra::Tools::kMannequinClips[i]);
        EXPECT_TRUE(baker.ClipsInfos[i].Looping);
    }
    // Keeps the first two clips, so the bake stays short and the results below are for entries 0
    // and 1.
    baker.ClipsInfos.resize(2);
    ASSERT_TRUE(baker.Bake());
    ASSERT_EQ(baker.Results().size(), 2u);
    // The prefix is the name of the object that holds the baker, not of the child that holds the
    // mesh.
    EXPECT_EQ(baker.Results()[0].Clip.PositionName, "Hero_Rifle Idle_posTex");
    ASSERT_NE(baker.Results()[1].Device, nullptr);
    EXPECT_NE(baker.Results()[1].Device->Texels, nullptr);    // uploaded when first drawn
    // 60 intervals cover the 3 s; 62 frames are the 64 rows of a power-of-two texture less two.
    EXPECT_EQ(baker.Results()[1].Device->Layout.Frames, 62);  // 3 s at 0.05 s
}

TEST(VATOffsetSetterTest, CopiesGetTheirOwnOffsetsOnEnabling) {
    Engine::Runtime runtime;
    // A fixed seed makes the two random offsets repeatable, so the check that they differ cannot
    // fail by chance.
    Engine::Random::Seed(29);
    // The object stays inactive while it is put together, because the setter acts on being
    // enabled: the behaviour must be chosen before SetActive(true). The explicit return type hands
    // back the component itself and not a copy.
    const auto copy = [](OnEnableBehaviour behaviour) -> VATOffsetSetter& {
        Engine::GameObject& go = Engine::GameObject::Create("copy");
        go.SetActive(false);
        go.AddComponent<Engine::VatRenderer>();
        auto& setter = go.AddComponent<VATOffsetSetter>();
        setter.BehaviourOnEnabling = behaviour;
        go.SetActive(true);
        return setter;
    };
    VATOffsetSetter& a = copy(OnEnableBehaviour::SetRandomOffset);
    VATOffsetSetter& b = copy(OnEnableBehaviour::SetRandomOffset);
    for (const VATOffsetSetter* s : {&a, &b}) {
        EXPECT_GE(s->Offset(), 0.0f);
        EXPECT_LE(s->Offset(), 3.0f);
    }
    EXPECT_NE(a.Offset(), b.Offset());
    // 30 frames at 60 per second move the clock to 0.5 s, the offset the next copy must pick up.
    runtime.RunFrames(30);
    VATOffsetSetter& timed = copy(OnEnableBehaviour::SetCurrentTime);
    EXPECT_FLOAT_EQ(timed.Offset(), 0.5f);
    // The clock still stands at 0.5 s here, so a zero shows that None does not read it.
    VATOffsetSetter& none = copy(OnEnableBehaviour::None);
    EXPECT_EQ(none.Offset(), 0.0f);
    // The renderer draws with the offset: it sits in the renderer's own block.
    EXPECT_EQ(a.GetComponent<Engine::VatRenderer>()->PropertyBlock().GetFloat("_Offset"),
              a.Offset());
}

}  // namespace
