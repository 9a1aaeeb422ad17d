// The colour schemes under simulated protanopia and deuteranopia: the three kinds of road and of
// plate stay apart in every scheme, and no road melts into an area fill of its scheme.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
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
// Two kinds of road (or of plate) must not be taken for each other even on a thin line or
// beside a fill: twice that.
constexpr double kKindsApart = 40.0;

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

// Every scheme as it is drawn: a road is its resource's colour times the scheme's road tint, a
// plate (a city's or a small building's) the resource's colour as it stands, beside the grey of
// an empty plate; roads lie on the scheme's area fills.
TEST(ColourVision, EverySchemeKeepsTheRoadKindsAndTheirPlatesApartAndOffTheAreas) {
    using Veltra::Components::ResourceType;
    using Veltra::Utilities::MapMaterials;
    std::vector<std::string> errors;
    auto configs = Veltra::Configs::LoadConfigSet(VELTRA_ASSETS_DIR, errors);
    ASSERT_TRUE(configs.Core);
    MapMaterials::Clear();
    MapMaterials::Prepare(*configs.Core);
    const auto schemes = Veltra::Configs::LoadColorSchemesConfig(
        std::filesystem::path(VELTRA_ASSETS_DIR) / "configs" / "ColorSchemesConfig.json");
    ASSERT_FALSE(schemes->ColorSchemes.empty());
    const char* kinds[] = {"electricity", "water", "food"};
    std::vector<Engine::Color> resources;
    for (ResourceType t : {ResourceType::Electricity, ResourceType::Water, ResourceType::Food}) {
        const Engine::Color* c = configs.Core->ResourceColors.TryGet(t);
        ASSERT_NE(c, nullptr);
        resources.push_back(*c);
    }
    const Engine::Color* empty = configs.Core->ResourceColors.TryGet(ResourceType::Empty);
    ASSERT_NE(empty, nullptr);
    const auto road = MapMaterials::Find(MapMaterials::kRoad);
    for (const auto& scheme : schemes->ColorSchemes) {
        SCOPED_TRACE(scheme->Name);
        Engine::Color roadTint = road->MainColor();
        std::vector<Rgb> fills;
        for (const auto& change : scheme->SchemeColors) {
            if (change.TargetMaterial == road) {
                roadTint = change.MainColor.Value();
            }
            for (size_t i = 0; i < configs.Core->MapAreaColors.size(); ++i) {
                if (change.TargetMaterial == MapMaterials::Find(MapMaterials::AreaFill(i))) {
                    fills.push_back(ToRgb(change.MainColor.Value()));
                }
            }
            if (change.TargetMaterial == MapMaterials::Find(MapMaterials::kInactiveFill)) {
                fills.push_back(ToRgb(change.MainColor.Value()));
            }
        }
        ASSERT_EQ(fills.size(), configs.Core->MapAreaColors.size() + 1);
        std::vector<Rgb> roads;
        std::vector<Rgb> plates;
        for (const Engine::Color& c : resources) {
            roads.push_back(ToRgb(c * roadTint));
            plates.push_back(ToRgb(c));
        }
        for (const std::optional<Deficiency> d :
             {std::optional<Deficiency>(), std::optional(Deficiency::Protanopia),
              std::optional(Deficiency::Deuteranopia)}) {
            const char* vision =
                !d ? "full colour vision"
                   : (*d == Deficiency::Protanopia ? "protanopia" : "deuteranopia");
            auto seen = [&](const Rgb& c) { return d ? Simulate(c, *d) : c; };
            for (size_t i = 0; i < roads.size(); ++i) {
                for (size_t j = i + 1; j < roads.size(); ++j) {
                    EXPECT_GE(DeltaE(seen(roads[i]), seen(roads[j])), kKindsApart)
                        << vision << ": " << kinds[i] << " and " << kinds[j] << " roads";
                    EXPECT_GE(DeltaE(seen(plates[i]), seen(plates[j])), kKindsApart)
                        << vision << ": " << kinds[i] << " and " << kinds[j] << " plates";
                }
                EXPECT_GE(DeltaE(seen(plates[i]), seen(ToRgb(*empty))), kApart)
                    << vision << ": " << kinds[i] << " plate and an empty one";
                for (size_t f = 0; f < fills.size(); ++f) {
                    EXPECT_GE(DeltaE(seen(roads[i]), seen(fills[f])), kApart)
                        << vision << ": " << kinds[i] << " road on fill " << f;
                }
            }
        }
    }
    MapMaterials::Clear();
}

}  // namespace
