// The pooled objects' recipes: what a city's request shows.
#include <gtest/gtest.h>

#include <tuple>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/templates.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/ui_icons.h"
#include "game/components/map_components.h"
#include "game/scenes/game_templates.h"

namespace {
using namespace Engine;
using Veltra::Components::CRequisitionIcon;
using Veltra::Components::ResourceType;

// Registers the game's templates, finds the request icon recipes for electricity, water and food
// by name, instantiates each and compares its resource type and sprite with the row of the table.
// Templates are held in a static registry shared by the whole process, which is why the test
// empties it at both ends.
TEST(GameTemplates, ARequestShowsItsResourcesOwnSymbol) {
    Runtime runtime;
    // An earlier test that returned at a failed ASSERT may have left recipes behind.
    Templates::Clear();
    Veltra::Scenes::RegisterGameTemplates();
    const std::tuple<const char*, ResourceType, UIIcon> cases[] = {
        {"RequisitionIconElectricity", ResourceType::Electricity, UIIcon::Electricity},
        {"RequisitionIconWater", ResourceType::Water, UIIcon::Water},
        {"RequisitionIconFood", ResourceType::Food, UIIcon::Food}};
    for (const auto& [name, type, symbol] : cases) {
        SCOPED_TRACE(name);
        const Template* recipe = Templates::Find(name);
        // ASSERT rather than EXPECT, because the next line dereferences the recipe.
        ASSERT_NE(recipe, nullptr);
        GameObject& go = recipe->Instantiate();
        const auto* icon = go.GetComponent<CRequisitionIcon>();
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(icon->Type, type);
        ASSERT_NE(icon->IconRenderer, nullptr);
        EXPECT_EQ(icon->IconRenderer->GetSprite(), IconSprite(symbol));
    }
    Templates::Clear();
}

}  // namespace
