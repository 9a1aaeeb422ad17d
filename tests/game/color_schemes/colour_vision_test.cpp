// The colour-vision-safe scheme: under simulated protanopia and deuteranopia the three resource
// colours stay apart, and none of them melts into an area fill of that scheme.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "colour_vision/colour_vision.h"
#include "engine/render/material.h"
#include "game/components/enums.h"
#include "game/configs/color_schemes_config.h"
#include "game/configs/config_set.h"
#include "game/configs/core_config.h"
#include "game/utilities/map_materials.h"

namespace {
using ColourVision::Deficiency;
using ColourVision::DeltaE;
using ColourVision::Rgb;
using ColourVision::Simulate;

// Alpha is dropped, so a translucent colour is judged as if it were opaque.
Rgb ToRgb(const Engine::Color& c) {
    return {c.r, c.g, c.b};
}

// Clearly apart at a glance; equal colours are 0, just noticeable is about 2.
constexpr double kApart = 20.0;

// Checks the simulation itself, since the test of the shipped scheme is worth no more than the
// simulation it uses.
TEST(ColourVision, TheSimulationMergesRedAndGreenButNotBlueAndYellow) {
    const Rgb red{0.8, 0.2, 0.2};
    const Rgb green{0.3, 0.45, 0.2};
    EXPECT_GT(DeltaE(red, green), 50.0);
    for (Deficiency d : {Deficiency::Protanopia, Deficiency::Deuteranopia}) {
        // The limit 17 lies below kApart, so a pair that merges like this one would fail the test
        // of the scheme below.
        EXPECT_LT(DeltaE(Simulate(red, d), Simulate(green, d)), 17.0);
        EXPECT_GT(DeltaE(Simulate({0.2, 0.3, 0.9}, d), Simulate({0.95, 0.85, 0.2}, d)), 60.0);
    }
    // Grey is seen as grey.
    const Rgb grey = Simulate({0.5, 0.5, 0.5}, Deficiency::Deuteranopia);
    EXPECT_NEAR(grey[0], 0.5, 0.01);
    EXPECT_NEAR(grey[2], 0.5, 0.01);
}

TEST(ColourVision, TheSafeSchemeKeepsResourcesApartFromEachOtherAndFromTheAreas) {
    using Veltra::Utilities::MapMaterials;
    std::vector<std::string> errors;
    auto configs = Veltra::Configs::LoadConfigSet(VELTRA_ASSETS_DIR, errors);
    ASSERT_TRUE(configs.Core);
    MapMaterials::Clear();
    MapMaterials::Prepare(*configs.Core);
    const auto schemes = Veltra::Configs::LoadColorSchemesConfig(
        std::filesystem::path(VELTRA_ASSETS_DIR) / "configs" / "ColorSchemesConfig.json");
    // Points into schemes, which lives to the end of the test.
    const Veltra::Configs::ColorScheme* safe = nullptr;
    for (const auto& s : schemes->ColorSchemes) {
        // The scheme is found by its name, so renaming it in the configuration makes the assertion
        // after the loop fail.
        if (s->Name == "Clear view") {
            safe = s.get();
        }
    }
    ASSERT_NE(safe, nullptr);
    std::vector<Rgb> fills;
    for (const auto& change : safe->SchemeColors) {
        for (size_t i = 0; i < configs.Core->MapAreaColors.size(); ++i) {
            // Materials are matched by identity. Changes to materials that are neither an area
            // fill nor the inactive fill are passed over.
            if (change.TargetMaterial == MapMaterials::Find(MapMaterials::AreaFill(i))) {
                fills.push_back(ToRgb(change.MainColor.Value()));
            }
        }
        if (change.TargetMaterial == MapMaterials::Find(MapMaterials::kInactiveFill)) {
            fills.push_back(ToRgb(change.MainColor.Value()));
        }
    }
    // Guards against an empty comparison: with eight area colours there must be 8 + 1 = 9 fills.
    // Without this a missing fill would simply not be compared and the test would still pass.
    ASSERT_EQ(fills.size(), configs.Core->MapAreaColors.size() + 1);
    using Veltra::Components::ResourceType;
    std::vector<Rgb> resources;
    // Empty is a resource type as well, but only these three have to be told apart here.
    for (ResourceType t : {ResourceType::Electricity, ResourceType::Water, ResourceType::Food}) {
        const Engine::Color* c = configs.Core->ResourceColors.TryGet(t);
        ASSERT_NE(c, nullptr);
        resources.push_back(ToRgb(*c));
    }
    for (Deficiency d : {Deficiency::Protanopia, Deficiency::Deuteranopia}) {
        const char* name = d == Deficiency::Protanopia ? "protanopia" : "deuteranopia";
        for (size_t i = 0; i < resources.size(); ++i) {
            // Starting at i + 1 takes each pair once: 0 with 1, 0 with 2, 1 with 2. Comparing a
            // colour with itself would give 0 and fail.
            for (size_t j = i + 1; j < resources.size(); ++j) {
                EXPECT_GE(DeltaE(Simulate(resources[i], d), Simulate(resources[j], d)), kApart)
                    << name << ": resources " << i << " and " << j;
            }
            // Each resource is held against every fill. With three resources and nine fills that
            // is 27 comparisons for each deficiency, besides the three pairs.
            for (size_t f = 0; f < fills.size(); ++f) {
                EXPECT_GE(DeltaE(Simulate(resources[i], d), Simulate(fills[f], d)), kApart)
                    << name << ": resource " << i << " on fill " << f;
            }
        }
    }
    MapMaterials::Clear();
}

}  // namespace
