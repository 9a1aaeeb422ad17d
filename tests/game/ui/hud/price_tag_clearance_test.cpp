// A region's price tag under a piece of the HUD: every part of it (plate, coin, price) hidden and
// its tap off, all of it back once the cover goes.
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/transform.h"
#include "engine/physics/collider_2d.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/text_renderer.h"
#include "engine/ui/rect_transform.h"
#include "game/components/map_components.h"
#include "game/scenes/map_builder.h"
#include "game/ui/hud/ui_map_cover.h"
#include "game/ui/hud/ui_price_tag_clearance.h"
#include "game/world/map_file.h"
#include "tests/support/headless_scene.h"

namespace {
using namespace Engine;
using Veltra::Components::CAreaUnlock;
using Veltra::Components::CRegion;

// Checks that a region's price tag vanishes as a whole while a HUD piece lies over it and comes
// back as a whole afterwards. The test builds the start map, switches one region's tag on, puts
// the camera over it and stretches a cover across the screen; a frame then lets the clearance
// component act. Count tallies the tag's parts into a Parts, once under the cover and once without
// it, and the tag's collider is read beside each tally.
Veltra::World::MapRules PaletteOf(int size) {
    Veltra::World::MapRules rules;
    rules.PaletteSize = size;
    return rules;
}

const std::string kMap = VELTRA_ASSETS_DIR "/maps/start_continent.json";

struct Parts {
    int Pictures = 0;
    int Shown = 0;
    int Texts = 0;
};

// Walks the tree depth first and adds to the caller's tally, so each pass needs a fresh Parts. The
// part passed in is not counted itself, and a picture or text counts as shown by its own Enabled
// flag, not by its object's active state.
void Count(const Transform& part, Parts& parts) {
    for (int i = 0; i < part.ChildCount(); ++i) {
        const GameObject& child = part.GetChild(i).GetGameObject();
        if (const auto* picture = child.GetComponent<SpriteRenderer>()) {
            ++parts.Pictures;
            parts.Shown += picture->Enabled() ? 1 : 0;
        }
        if (const auto* text = child.GetComponent<TextRenderer>()) {
            ++parts.Texts;
            parts.Shown += text->Enabled() ? 1 : 0;
        }
        Count(child.GetTransform(), parts);
    }
}

TEST(PriceTagClearance, ATagUnderTheHudHidesEveryPartAndTakesNoTapUntilTheCoverGoes) {
    Runtime runtime;
    auto map = Veltra::World::LoadMapFile(kMap);
    ASSERT_NE(map, nullptr);
    const auto built = Veltra::Scenes::BuildMap(*map, kMap, PaletteOf(8));
    ASSERT_NE(built.Continent, nullptr);
    const CRegion* region = CRegion::GetAllComponents()[0];
    CAreaUnlock* lock = region->AreaLock;
    ASSERT_NE(lock, nullptr);
    GameObject& tag = *lock->EnoughButtonObject;
    tag.SetActive(true);
    const glm::vec3 at = tag.GetTransform().Position();
    TestSupport::PlaceCamera(5.0f, {at.x, at.y});
    GameObject::Create("UI").AddComponent<Veltra::UI::UIPriceTagClearance>();
    GameObject& hud = GameObject::Create("Hud");
    hud.AddComponent<RectTransform>().Stretch();
    hud.AddComponent<Veltra::UI::UIMapCover>();
    runtime.RunFrames(1);

    Parts covered;
    Count(tag.GetTransform(), covered);
    EXPECT_EQ(covered.Pictures, 2) << "the plate and the coin";
    EXPECT_EQ(covered.Texts, 1);
    EXPECT_EQ(covered.Shown, 0);
    EXPECT_FALSE(tag.GetComponent<Collider2D>()->Enabled());

    hud.SetActive(false);
    runtime.RunFrames(1);
    Parts clear;
    Count(tag.GetTransform(), clear);
    // Shown adds pictures and texts together, so full visibility is the sum of both counts: 2 + 1
    // = 3 for the parts found under the cover.
    EXPECT_EQ(clear.Shown, clear.Pictures + clear.Texts);
    EXPECT_TRUE(tag.GetComponent<Collider2D>()->Enabled());
}

}  // namespace
