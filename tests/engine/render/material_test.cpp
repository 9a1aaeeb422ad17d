// Materials: named properties, shared and own copies.
#include "engine/render/material.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/render/line_renderer.h"

namespace {
using namespace Engine;

TEST(Material, PropertiesAreFoundByNameOrIdentifierWithDefaultsWhenUnset) {
    const int fade = Material::PropertyToID("_FadeOutFactor");
    // Asking again for a known name gives the same identifier, which is what lets callers look it
    // up once and keep it.
    EXPECT_EQ(Material::PropertyToID("_FadeOutFactor"), fade);
    EXPECT_NE(Material::PropertyToID("_EmissionColor"), fade);
    EXPECT_EQ(Material::PropertyName(fade), "_FadeOutFactor");
    EXPECT_EQ(Material::PropertyToID("_MainTex"), Material::MainTexId());

    Material m;
    // An unset float reads as 0, so only HasFloat can tell it from one set to 0. Unset colours and
    // texture scales read as white and 1, which change nothing when multiplied in.
    EXPECT_FALSE(m.HasFloat(fade));
    EXPECT_EQ(m.GetFloat(fade), 0.0f);
    EXPECT_EQ(m.GetColor("_Color"), Color::White());
    EXPECT_EQ(m.GetTextureScale("_MainTex"), glm::vec2(1.0f, 1.0f));
    m.SetFloat("_FadeOutFactor", 0.25f);
    m.SetColor("_EmissionColor", Color(0.1f, 0.2f, 0.3f));
    m.SetTextureScale("_MainTex", {3.0f, 1.0f});
    // Set by name and read by identifier: both forms reach the same stored value.
    EXPECT_EQ(m.GetFloat(fade), 0.25f);
    EXPECT_TRUE(m.HasColor("_EmissionColor"));
    EXPECT_EQ(m.MainTextureScale().x, 3.0f);
}

TEST(Material, CopyingPropertiesTakesTheShaderAndEveryValue) {
    Material variant("Map/Night");
    variant.SetColor("_Color", Color(0.0f, 0.0f, 0.5f));
    Material m("Map/Day");
    m.SetFloat("_Gloss", 1.0f);
    // The copy replaces instead of merging: "_Gloss", set only on the target, is gone afterwards.
    m.CopyPropertiesFrom(variant);
    EXPECT_EQ(m.ShaderName(), "Map/Night");
    EXPECT_EQ(m.MainColor(), Color(0.0f, 0.0f, 0.5f));
    EXPECT_FALSE(m.HasFloat("_Gloss"));
}

// Opacity is 1 minus the named float, held within 0 to 1, and it multiplies the main colour's
// alpha. With a value of 0.25 the opacity is 0.75 and the tint's alpha 0.8 * 0.75 = 0.6.
TEST(Material, TheNamedFadeOutFloatScalesTheTintsAlpha) {
    const int fade = Material::PropertyToID("_FadeOutFactor");
    const struct {
        const char* What;
        bool Named;
        bool Set;
        float Value;
        float Opacity;
    } cases[] = {
        {"no fade property named, whatever the float says", false, true, 1.0f, 1.0f},
        {"named but never set", true, false, 0.0f, 1.0f},
        {"shown", true, true, 0.0f, 1.0f},
        {"a quarter of the way out", true, true, 0.25f, 0.75f},
        {"faded out", true, true, 1.0f, 0.0f},
        {"past faded out", true, true, 1.5f, 0.0f},
        {"below shown", true, true, -0.5f, 1.0f},
        {"not a number", true, true, std::nanf(""), 1.0f},
    };
    for (const auto& c : cases) {
        Material m;
        m.SetMainColor(Color(0.2f, 0.4f, 0.6f, 0.8f));
        // Naming the property and setting its float are separate steps, and missing either one
        // must leave the material fully opaque.
        if (c.Named) {
            m.SetFadeOutProperty(fade);
        }
        if (c.Set) {
            m.SetFloat(fade, c.Value);
        }
        // Not-a-number must also come out as 1. It fails every ordered comparison, so a clamp
        // written another way could let it through into the alpha.
        EXPECT_FLOAT_EQ(m.Opacity(), c.Opacity) << c.What;
        EXPECT_FLOAT_EQ(m.Tint().a, 0.8f * c.Opacity) << c.What;
        // With the original alpha put back, the tint must equal the main colour, so fading may not
        // touch red, green or blue.
        EXPECT_EQ(m.Tint().WithAlpha(0.8f), m.MainColor()) << c.What;
    }
    // Another float does not fade it.
    Material m;
    m.SetFadeOutProperty(fade);
    // If this float were taken for the fade, its value of 1 would give an opacity of 0.
    m.SetFloat("_Gloss", 1.0f);
    EXPECT_FLOAT_EQ(m.Opacity(), 1.0f);
}

TEST(Material, ARenderersOwnMaterialLeavesTheSharedOneAlone) {
    // Lives for the whole test, as the game objects below are created under it.
    Runtime runtime;
    auto shared = std::make_shared<Material>();
    auto& a = GameObject::Create("a").AddComponent<LineRenderer>();
    auto& b = GameObject::Create("b").AddComponent<LineRenderer>();
    a.SetSharedMaterial(shared);
    b.SetSharedMaterial(shared);
    // GetMaterial gives `a` a material of its own before the colour is written, so the red reaches
    // neither the shared material nor `b`. Code that means to recolour every user must write to
    // the shared one instead.
    a.GetMaterial().SetMainColor(Color(1.0f, 0.0f, 0.0f));
    EXPECT_EQ(shared->MainColor(), Color::White());
    EXPECT_EQ(b.SharedMaterial(), shared);
    EXPECT_NE(a.SharedMaterial(), shared);
    // `b` still holds the same object rather than a copy, so a later change to the shared material
    // shows through it.
    shared->SetTextureScale("_MainTex", {2.0f, 1.0f});
    EXPECT_EQ(b.SharedMaterial()->MainTextureScale().x, 2.0f);
}

}  // namespace
