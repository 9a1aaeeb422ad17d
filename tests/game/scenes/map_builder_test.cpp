// The map's entities built from the shipped start continent, and a broken map refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/transform.h"
#include "engine/physics/collider_2d.h"
#include "engine/physics/physics_2d.h"
#include "engine/render/contrast.h"
#include "engine/render/material.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/text_renderer.h"
#include "game/components/map_components.h"
#include "game/scenes/map_borders.h"
#include "game/scenes/map_builder.h"
#include "game/world/map_file.h"
#include "game/world/region_borders.h"

namespace {
using namespace Engine;
using namespace Veltra::Components;
using Veltra::Scenes::BuildMap;

// Sets the palette size and leaves the other rules at their defaults. The tests here pass 8 for
// the shipped map.
Veltra::World::MapRules PaletteOf(int size) {
    Veltra::World::MapRules rules;
    rules.PaletteSize = size;
    return rules;
}

// Serves twice in most tests: as the path to load, and as the name BuildMap is given for its
// messages. The last test passes a different name to show that it turns up in the log.
const std::string kMap = VELTRA_ASSETS_DIR "/maps/start_continent.json";

// Compares the built objects with the loaded map data: counts first, then the start region and
// area, then a few buildings by id, and last the links between areas, regions and neighbours.
TEST(MapBuilder, BuildsEveryObjectWithItsReferences) {
    Runtime runtime;
    auto map = Veltra::World::LoadMapFile(kMap);
    // The capture begins after loading, so the check for an empty log covers what BuildMap itself
    // writes.
    LogCapture log;
    const auto built = BuildMap(*map, kMap, PaletteOf(8));
    ASSERT_NE(built.Continent, nullptr);
    EXPECT_TRUE(log.Entries().empty());
    CContinent& continent = *built.Continent;
    EXPECT_EQ(continent.BuildingsById.Size(), map->Buildings.size());
    ASSERT_NE(built.StartRegion, nullptr);
    EXPECT_EQ(built.StartRegion->UniqueID, map->Continent.StartRegion);
    EXPECT_EQ(continent.StartRegion, built.StartRegion);
    // The start area is the first child area of the start region, so the order of ChildAreas
    // matters.
    EXPECT_EQ(built.StartArea, built.StartRegion->ChildAreas.front());
    // Counts the regions registered at this moment, not those reachable from the continent. A
    // region built twice, or left over from elsewhere, would show here.
    EXPECT_EQ(CRegion::GetAllComponents().Count(), static_cast<int>(map->Regions.size()));

    // The tutorial's buildings, in the start region, with their kinds.
    for (int id : {790, 800, 830}) {
        CBuilding* const* b = continent.BuildingsById.TryGet(id);
        ASSERT_NE(b, nullptr) << id;
        EXPECT_EQ((*b)->ParentRegion, built.StartRegion) << id;
    }
    CBuilding& city = **continent.BuildingsById.TryGet(790);
    CCity* c = city.GetGameObject().GetComponent<CCity>();
    ASSERT_NE(c, nullptr);
    // The city comes with its three small resources already linked back to it. The first is
    // checked to be of type Empty, as nothing is connected yet.
    ASSERT_EQ(c->ChildResources.size(), 3u);
    EXPECT_EQ(c->ChildResources[0]->ParentCity, c);
    EXPECT_EQ(c->ChildResources[0]->Type.Value(), ResourceType::Empty);
    EXPECT_NE(city.GetGameObject().GetComponent<CDraggable>(), nullptr);
    EXPECT_NE(city.GetGameObject().GetComponent<CClickable>()->Trig, nullptr);
    CBuilding& plant = **continent.BuildingsById.TryGet(800);
    EXPECT_EQ(plant.GetGameObject().GetComponent<CResource>()->Type, ResourceType::Electricity);

    // Areas list what lies in them; regions know their neighbours both ways.
    size_t listed = 0;
    // The list holds the start region alone, so the total counted below is for that region and not
    // for the whole map.
    for (CRegion* region : {built.StartRegion}) {
        for (CArea* area : region->ChildAreas) {
            listed += area->Cities.size() + area->Resources.size();
        }
        ASSERT_FALSE(region->NeighbourRegions.empty());
        for (const Engine::Ref<CRegion>& n : region->NeighbourRegions) {
            ASSERT_TRUE(n);
            // Looks for this region in its neighbour's own list, which proves the link in the
            // other direction too.
            EXPECT_NE(std::find(n->NeighbourRegions.begin(), n->NeighbourRegions.end(), region),
                      n->NeighbourRegions.end());
        }
    }
    EXPECT_EQ(listed, 3u);  // two cities and the power plant
    EXPECT_NE(built.StartRegion->AreaLock, nullptr);
    EXPECT_NE(built.StartRegion->AreaLock->UnlockForMoneyButton, nullptr);
}

using Engine::ContrastRatio;

// The locked land's colour in the default configuration and in every colour scheme.
std::vector<Color> LockedLandColours() {
    // Reads the three colour channels and sets alpha to 1, whatever the file says, because the
    // contrast is worked out between opaque colours.
    auto colour = [](const nlohmann::json& c) {
        return Color(c["r"].get<float>(), c["g"].get<float>(), c["b"].get<float>(), 1.0f);
    };
    std::ifstream coreFile(VELTRA_ASSETS_DIR "/configs/CoreConfig.json");
    // The default colour goes in first, and the loop below appends those of the schemes.
    std::vector<Color> colours{
        colour(nlohmann::json::parse(coreFile)["MapInactiveColors"]["StateColor"])};
    std::ifstream schemesFile(VELTRA_ASSETS_DIR "/configs/ColorSchemesConfig.json");
    const nlohmann::json schemes = nlohmann::json::parse(schemesFile);
    for (const auto& scheme : schemes["ColorSchemes"]) {
        for (const auto& change : scheme["SchemeColors"]) {
            // A scheme lists changes for many materials. Just the one for the locked land's fill
            // matters here, and a scheme without such a change adds no entry.
            if (change["TargetMaterial"] == "AreaInactiveFill") {
                colours.push_back(colour(change["MainColor"]["value"]));
            }
        }
    }
    return colours;
}

// Each region has two tags, one for when the money is short and one for when it suffices. Hue is
// judged on the raw channels, legibility by contrast ratio: at least 4.5 for a price on its plate,
// and at least 3.0 for the grey plate on each land colour.
TEST(MapBuilder, BothPriceTagsKeepTheirLookAndTheirPriceReadsOnThem) {
    Runtime runtime;
    auto map = Veltra::World::LoadMapFile(kMap);
    const auto built = BuildMap(*map, kMap, PaletteOf(8));
    ASSERT_NE(built.Continent, nullptr);
    const std::vector<Color> lands = LockedLandColours();
    // Guards the loop over the lands below: if the material name no longer matched, the list would
    // hold the default alone and the scheme colours would go unchecked.
    ASSERT_GE(lands.size(), 4u) << "the default and three schemes";
    int tags = 0;
    for (const CRegion* region : CRegion::GetAllComponents()) {
        SCOPED_TRACE(region->UniqueID);
        const CAreaUnlock* lock = region->AreaLock;
        ASSERT_NE(lock, nullptr);
        const auto* plate =
            lock->NotEnoughButtonObject->GetComponentInChildren<SpriteRenderer>(true);
        const auto* enoughPlate =
            lock->EnoughButtonObject->GetComponentInChildren<SpriteRenderer>(true);
        ASSERT_NE(plate, nullptr);
        ASSERT_NE(enoughPlate, nullptr);
        ASSERT_NE(lock->NotEnoughCostLabel, nullptr);
        ASSERT_NE(lock->EnoughCostLabel, nullptr);
        const Color grey = plate->GetColor();
        const Color green = enoughPlate->GetColor();
        // The greyed tag has no hue of its own; the one a tap buys with is plainly green.
        EXPECT_LT(std::max({grey.r, grey.g, grey.b}) - std::min({grey.r, grey.g, grey.b}), 0.1f);
        // Green has to lead the stronger of the other two channels by more than 0.2. With red 0.3
        // and blue 0.4, for example, it must be above 0.6.
        EXPECT_GT(green.g, std::max(green.r, green.b) + 0.2f);
        // A ratio of 1 means equal luminance, so the two plates also have to differ in brightness
        // and not by hue alone.
        EXPECT_GT(ContrastRatio(grey, green), 1.0);
        EXPECT_GE(ContrastRatio(lock->NotEnoughCostLabel->GetColor(), grey), 4.5);
        EXPECT_GE(ContrastRatio(lock->EnoughCostLabel->GetColor(), green), 4.5);
        // The greyed tag is seen as a tag on the locked land it sits on, whatever the scheme.
        for (const Color& land : lands) {
            EXPECT_GE(ContrastRatio(grey, land), 3.0) << land.r << " " << land.g << " " << land.b;
        }
        ++tags;
    }
    // Without this the test would pass with no region at all, since the loop would then check
    // nothing.
    EXPECT_GT(tags, 0);
}

// Probes four points on a horizontal line through the coin's centre and asks the physics whether
// the tag's own object lies under each. The picture of the coin gives the scale, so the test
// follows the tag if its size changes.
TEST(MapBuilder, APriceTagTakesATapOnItsCoinAsOnItsPlate) {
    Runtime runtime;
    auto map = Veltra::World::LoadMapFile(kMap);
    const auto built = BuildMap(*map, kMap, PaletteOf(8));
    ASSERT_NE(built.Continent, nullptr);
    int tags = 0;
    for (const CRegion* region : CRegion::GetAllComponents()) {
        SCOPED_TRACE(region->UniqueID);
        GameObject& tag = *region->AreaLock->EnoughButtonObject;
        // The tag has to be active for its colliders to be found. It is switched off again at the
        // end of the round, before the next region's tag is tried.
        tag.SetActive(true);
        const GameObject* coin = nullptr;
        for (const auto& child : tag.Children()) {
            // Keeps the current value unless the child is called Coin, so the result stays null
            // when there is no such child, and the check below reports it.
            coin = child->Name() == "Coin" ? child.get() : coin;
        }
        ASSERT_NE(coin, nullptr);
        const auto* coinPicture = coin->GetComponentInChildren<SpriteRenderer>();
        ASSERT_NE(coinPicture, nullptr);
        // In world units, from the coin's centre: most of its radius to the left, the plate's
        // middle to the right, and a little way past the coin, where nothing is drawn.
        const glm::vec3 centre = coin->GetTransform().Position();
        // Half the sprite's width in world units: a sprite 2 units wide under a total scale of 0.5
        // gives a radius of 0.5.
        const float radius =
            0.5f * coinPicture->GetTransform().LossyScale().x * coinPicture->GetSprite()->Size().x;
        // Under the point, among whatever else lies there (the region's own area).
        auto hits = [&](float dx) {
            // Several colliders can lie under one point, so there is room for eight, and the whole
            // result is searched instead of trusting the first hit.
            std::array<Engine::Collider2D*, 8> found{};
            const int n = Engine::Physics2D::OverlapPointAll({centre.x + dx, centre.y},
                                                             Engine::LayerMask::All(), found);
            for (int i = 0; i < n; ++i) {
                // Compares addresses, so a collider on another region's tag or on the land does
                // not count as a hit.
                if (&found[static_cast<size_t>(i)]->GetGameObject() == &tag) {
                    return true;
                }
            }
            return false;
        };
        EXPECT_TRUE(hits(0.0f)) << "the coin's centre";
        // With a radius of 0.5 the four probes lie at 0, 0.4 to the left, 1.5 to the right and
        // 0.75 to the left of the centre. The last is outside the coin by half a radius.
        EXPECT_TRUE(hits(-0.8f * radius)) << "the coin's left edge";
        EXPECT_TRUE(hits(3.0f * radius)) << "the plate";
        EXPECT_FALSE(hits(-1.5f * radius)) << "past the coin";
        tag.SetActive(false);
        ++tags;
    }
    EXPECT_GT(tags, 0);
}

// Checks the order of the list (coastline first, then the region borders), the single material
// they share, and their place in the drawing order. Fading relies on the shared material: one
// property change has to reach every line.
TEST(MapBuilder, TheContinentsBordersAreTheCoastAndTheRegionBordersInTheGivenMaterial) {
    Runtime runtime;
    auto map = Veltra::World::LoadMapFile(kMap);
    auto material = Veltra::Scenes::MakeBorderMaterial();
    const auto built = BuildMap(*map, kMap, PaletteOf(8), nullptr, material);
    ASSERT_NE(built.Continent, nullptr);
    const std::vector<SpriteRenderer*>& borders = built.Continent->CountryBorderSRs;
    // More than one entry means that there is at least one region border besides the coastline.
    ASSERT_GT(borders.size(), 1u);
    // The coastline first, all of it.
    EXPECT_TRUE(borders[0]->IsLineShape());
    EXPECT_TRUE(borders[0]->LineShapeClosed());
    EXPECT_EQ(borders[0]->Shape().size(), map->Continent.Coastline.size());
    // The start area's fill and the plate of city 790 serve as the lower and upper limits. Each
    // border has to sort strictly between them.
    const int fill = built.StartArea->StateSprite->SortingOrder();
    const int plate = (*built.Continent->BuildingsById.TryGet(790))->PlateRenderer->SortingOrder();
    size_t points = 0;
    for (SpriteRenderer* border : borders) {
        EXPECT_TRUE(border->IsLineShape());
        EXPECT_EQ(border->SharedMaterial(), material);
        // Kept in the static picture: over every fill, beneath what stands on the map.
        EXPECT_TRUE(border->IsStatic());
        EXPECT_GT(border->SortingOrder(), fill);
        EXPECT_LT(border->SortingOrder(), plate);
        EXPECT_TRUE(border->GetGameObject().ActiveInHierarchy());
        points += border->Shape().size();
    }
    // One entry is the coastline, so the remaining count has to equal the number of lines traced
    // from the same map: ten traced lines would mean eleven renderers.
    EXPECT_EQ(borders.size() - 1, Veltra::World::TraceRegionBorders(*map, 0.004).size());
    // The shipped map's region borders are thinned, not lost.
    EXPECT_GT(points, map->Continent.Coastline.size() + 400);

    // "_FadeOutFactor" fades them: starting shown.
    EXPECT_EQ(material->FadeOutProperty(), Material::PropertyToID("_FadeOutFactor"));
    EXPECT_EQ(material->Opacity(), 1.0f);
    // The factor runs opposite to the opacity: 0 is fully shown and 1 is gone.
    material->SetFloat("_FadeOutFactor", 1.0f);
    // Reading through the last renderer shows that the change arrived there although it was made
    // on the material held by the test.
    EXPECT_EQ(borders.back()->SharedMaterial()->Opacity(), 0.0f);
}

// Leaves out the material argument. BuildMap then has to supply one itself and give the same one
// to every border, so that they can still be faded together.
TEST(MapBuilder, WithoutAMaterialTheBordersShareOneOfTheirOwn) {
    Runtime runtime;
    auto map = Veltra::World::LoadMapFile(kMap);
    const auto built = BuildMap(*map, kMap, PaletteOf(8));
    ASSERT_NE(built.Continent, nullptr);
    const auto& borders = built.Continent->CountryBorderSRs;
    ASSERT_FALSE(borders.empty());
    const std::shared_ptr<Material>& shared = borders.front()->SharedMaterial();
    // With the default material, fading the borders would also fade whatever else is drawn with
    // it.
    EXPECT_NE(shared, Renderer::DefaultMaterial());
    EXPECT_GE(shared->FadeOutProperty(), 0);
    for (SpriteRenderer* border : borders) {
        EXPECT_EQ(border->SharedMaterial(), shared);
    }
}

// Starts from the shipped map and breaks it in two independent ways, so that a builder which
// stopped at the first problem would be noticed.
TEST(MapBuilder, AMapWithProblemsIsNotBuiltAndEachProblemIsLogged) {
    Runtime runtime;
    auto map = Veltra::World::LoadMapFile(kMap);
    // The first fault is a neighbour id that the map must not contain, the second a building id
    // used twice.
    map->Regions[0].NeighbourRegions.push_back(4242);
    map->Buildings[1].UniqueID = map->Buildings[0].UniqueID;
    LogCapture log;
    const auto built = BuildMap(*map, "broken.json", PaletteOf(8));
    EXPECT_EQ(built.Continent, nullptr);
    // At least two and not exactly two, since a single fault may be reported more than once.
    EXPECT_GE(log.Count(LogLevel::Error), 2u);
    for (const auto& e : log.Messages(LogLevel::Error)) {
        // Searching backwards from position 0 can match only at the very start, so this tests for
        // a prefix: each message has to name the file that was passed in.
        EXPECT_EQ(e.rfind("broken.json: ", 0), 0u) << e;
    }
    // Refusal has to come without remains: no region may stay registered from a map that was not
    // built.
    EXPECT_EQ(CRegion::GetAllComponents().Count(), 0);
}

}  // namespace
