// Materials: named properties, shared and own copies.
#include "engine/render/material.h"

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/render/line_renderer.h"

namespace {
using namespace Engine;

TEST(Material, PropertiesAreFoundByNameOrIdentifierWithDefaultsWhenUnset) {
    const int fade = Material::PropertyToID("_FadeOutFactor");
    EXPECT_EQ(Material::PropertyToID("_FadeOutFactor"), fade);
    EXPECT_NE(Material::PropertyToID("_EmissionColor"), fade);
    EXPECT_EQ(Material::PropertyName(fade), "_FadeOutFactor");
    EXPECT_EQ(Material::PropertyToID("_MainTex"), Material::MainTexId());

    Material m;
    EXPECT_FALSE(m.HasFloat(fade));
    EXPECT_EQ(m.GetFloat(fade), 0.0f);
    EXPECT_EQ(m.GetColor("_Color"), Color::White());
    EXPECT_EQ(m.GetTextureScale("_MainTex"), glm::vec2(1.0f, 1.0f));
    m.SetFloat("_FadeOutFactor", 0.25f);
    m.SetColor("_EmissionColor", Color(0.1f, 0.2f, 0.3f));
    m.SetTextureScale("_MainTex", {3.0f, 1.0f});
    EXPECT_EQ(m.GetFloat(fade), 0.25f);
    EXPECT_TRUE(m.HasColor("_EmissionColor"));
    EXPECT_EQ(m.MainTextureScale().x, 3.0f);
}

TEST(Material, CopyingPropertiesTakesTheShaderAndEveryValue) {
    Material variant("Map/Night");
    variant.SetColor("_Color", Color(0.0f, 0.0f, 0.5f));
    Material m("Map/Day");
    m.SetFloat("_Gloss", 1.0f);
    m.CopyPropertiesFrom(variant);
    EXPECT_EQ(m.ShaderName(), "Map/Night");
    EXPECT_EQ(m.MainColor(), Color(0.0f, 0.0f, 0.5f));
    EXPECT_FALSE(m.HasFloat("_Gloss"));
}

TEST(Material, ARenderersOwnMaterialLeavesTheSharedOneAlone) {
    Runtime runtime;
    auto shared = std::make_shared<Material>();
    auto& a = GameObject::Create("a").AddComponent<LineRenderer>();
    auto& b = GameObject::Create("b").AddComponent<LineRenderer>();
    a.SetSharedMaterial(shared);
    b.SetSharedMaterial(shared);
    a.GetMaterial().SetMainColor(Color(1.0f, 0.0f, 0.0f));
    EXPECT_EQ(shared->MainColor(), Color::White());
    EXPECT_EQ(b.SharedMaterial(), shared);
    EXPECT_NE(a.SharedMaterial(), shared);
    shared->SetTextureScale("_MainTex", {2.0f, 1.0f});
    EXPECT_EQ(b.SharedMaterial()->MainTextureScale().x, 2.0f);
}

}  // namespace
