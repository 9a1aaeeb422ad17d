// What is written or drawn as a symbol on the map (the regions' price tags, the symbols in the
// cities' request bubbles) against the picture under it, as drawn in each shipped colour scheme:
// every colour taken with its material's tint, every plate with its sprite's own texel.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/core/templates.h"
#include "engine/core/transform.h"
#include "engine/render/contrast.h"
#include "engine/render/material.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/text_renderer.h"
#include "engine/storage/memory_key_value_store.h"
#include "engine/storage/settings_store.h"
#include "framework/core/managers/managers.h"
#include "game/app_core/app_core.h"
#include "game/app_managers/m_data.h"
#include "game/components/enums.h"
#include "game/components/map_components.h"
#include "game/scenes/loader_scene.h"
#include "game/scenes/main_scene.h"

namespace {
using namespace Engine;
using namespace Veltra;
namespace fs = std::filesystem;
using Brimlet::Core::ManagersCore::Managers;

// One text or symbol to be judged. Order is its sorting order, and PlateUnder looks for sprites
// strictly below it. What names the mark in failure messages and also tells symbols from prices
// when they are counted.
struct Mark {
    std::string What;
    Color Ink;
    glm::vec3 At;
    int Order;
};

// The colour that reaches the screen is the renderer's own multiplied by its material's tint,
// channel by channel: 0.8 under a tint of 0.5 gives 0.4. Without a material the colour stays as it
// is.
Color Drawn(const Renderer& r, Color color) {
    return r.SharedMaterial() != nullptr ? color * r.SharedMaterial()->Tint() : color;
}

// The colour of the topmost opaque sprite drawn before `order` at `at`, if any.
std::optional<Color> PlateUnder(glm::vec3 at, int order) {
    std::optional<Color> plate;
    int plateOrder = 0;
    // Keeps the best candidate so far and replaces it with any of equal or higher order. For a
    // mark at order 10 and opaque sprites at 3, 7 and 7, the later of the two at 7 wins.
    for (const Renderer* r : Renderer::AllEnabled()) {
        const auto* sprite = dynamic_cast<const SpriteRenderer*>(r);
        if (sprite == nullptr || sprite->GetSprite() == nullptr || r->SortingOrder() >= order ||
            (plate && r->SortingOrder() < plateOrder)) {
            continue;
        }
        const Sprite& s = *sprite->GetSprite();
        const glm::vec2 size = s.Size() * glm::vec2(sprite->GetTransform().LossyScale());
        // Written as a negation so that a size that is not a number is skipped as well. It also
        // keeps the division by the size below from dividing by zero.
        if (!(size.x > 0.0f && size.y > 0.0f)) {
            continue;  // shrunk to nothing: not drawn
        }
        // The pivot is a fraction of the size, so this is the lower left corner of the sprite,
        // taken as upright. At position 2, size 4 and pivot 0.5 the corner is at 0, and a mark at
        // 3 falls on 0.75 of the width.
        const glm::vec2 min = glm::vec2(sprite->GetTransform().Position()) - s.Pivot() * size;
        const glm::vec2 uv = (glm::vec2(at) - min) / size;
        // The upper bound is excluded so that the texel index stays inside the image: in a picture
        // 4 wide, 0.99 gives column 3, whereas 1.0 would give column 4.
        if (uv.x < 0.0f || uv.y < 0.0f || uv.x >= 1.0f || uv.y >= 1.0f) {
            continue;
        }
        const Image& image = s.GetImage();
        if (image.Width() == 0 || image.Height() == 0) {
            continue;
        }
        // The fraction grows upwards like the world's y axis, hence the read that counts rows from
        // the bottom.
        const Rgba8 texel = image.AtBottomUp(static_cast<int>(uv.x * image.Width()),
                                             static_cast<int>(uv.y * image.Height()));
        // Below about nine tenths opacity the texel lets the picture beneath show through, so it
        // does not count as a plate and the search goes on. This also passes over the empty
        // corners of round sprites.
        if (texel.a < 230) {
            continue;
        }
        plate = Drawn(
            *r, Color(texel.r / 255.0f, texel.g / 255.0f, texel.b / 255.0f) * sprite->GetColor());
        plateOrder = r->SortingOrder();
    }
    return plate;
}

// Gathers from two sources: enabled text renderers with something written in them, and the symbols
// of the request icons. Colours are stored with the tint applied, ready to be compared with what
// PlateUnder returns.
std::vector<Mark> MarksOnTheMap() {
    std::vector<Mark> marks;
    for (const Renderer* r : Renderer::AllEnabled()) {
        if (const auto* text = dynamic_cast<const TextRenderer*>(r);
            text && !text->Text().empty()) {
            marks.push_back({"\"" + text->Text() + "\" at " + text->GetGameObject().Name(),
                             Drawn(*r, text->GetColor()), text->GetTransform().Position(),
                             r->SortingOrder()});
        }
    }
    for (const Components::CRequisitionIcon* icon :
         Components::CRequisitionIcon::GetAllComponents()) {
        const SpriteRenderer* symbol = icon->IconRenderer;
        // Icons are found through their component and not through the list of enabled renderers,
        // so whether the symbol is shown has to be asked here.
        if (symbol != nullptr && symbol->Enabled() && symbol->GetGameObject().ActiveInHierarchy()) {
            marks.push_back(
                {std::string("the request symbol of ") + Components::ResourceTypeName(icon->Type),
                 Drawn(*symbol, symbol->GetColor()), symbol->GetTransform().Position(),
                 symbol->SortingOrder()});
        }
    }
    return marks;
}

// Plays the real start-up once for each scheme on a copy of the assets, in which the configuration
// is rewritten to force that scheme. Each run is measured twice, without money and with plenty.
TEST(MapInk, EveryTextAndRequestSymbolOnTheMapReadsAtFourAndAHalfToOneInEveryScheme) {
    std::ifstream in(fs::path(VELTRA_ASSETS_DIR) / "configs" / "ColorSchemesConfig.json");
    const nlohmann::ordered_json shipped = nlohmann::ordered_json::parse(in);
    // The process id keeps test processes running side by side out of each other's copies. A
    // folder left behind under the same id is cleared first.
    const fs::path assets =
        fs::temp_directory_path() / ("veltra-map-ink-" + std::to_string(getpid()));
    fs::remove_all(assets);
    fs::copy(VELTRA_ASSETS_DIR, assets, fs::copy_options::recursive);
    AppCore::AppCore::SetDevelopmentBuildForTesting(true);
    for (size_t i = 0; i < shipped["ColorSchemes"].size(); ++i) {
        SCOPED_TRACE(shipped["ColorSchemes"][i]["Name"].get<std::string>());
        // Each round begins from the shipped configuration, so the two forced settings are all
        // that differs from it.
        nlohmann::ordered_json forced = shipped;
        forced["ForceSpecificScheme"] = true;
        forced["ForcedSchemeIndex"] = i;
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before the scene reads it.
        std::ofstream(assets / "configs" / "ColorSchemesConfig.json") << forced.dump(1);
        // A new store for each scheme keeps the money and level of the previous round from being
        // loaded as a saved game.
        SettingsStore::Install(std::make_unique<MemoryKeyValueStore>());
        {
            Runtime runtime;
            Scenes::RegisterMainScene(assets);
            ASSERT_TRUE(SceneManager::LoadScene(Scenes::FirstSceneFor(Scenes::kMainSceneName)));
            // Stops at the first frame on which the game reports itself ready, and gives up after
            // 600. The check that follows tells the two apart.
            for (int f = 0; f < 600 && !AppCore::AppCore::AppInitialized().Value(); ++f) {
                runtime.RunFrames(1);
            }
            ASSERT_TRUE(AppCore::AppCore::AppInitialized().Value());
            auto* data = Managers::Resolve<AppManagers::MData>();
            ASSERT_NE(data, nullptr);
            // Regions to buy, so that their price tags show; a request of every kind beside the
            // start city.
            data->CSD.Level.SetValue(5);
            for (const char* kind : {"Electricity", "Water", "Food"}) {
                const Template* icon = Templates::Find(std::string("RequisitionIcon") + kind);
                ASSERT_NE(icon, nullptr) << kind;
                icon->Instantiate().GetTransform().SetPosition({0.0f, 0.0f, 0.0f});
            }
            // The scheme comes 0.3 s after start-up; the tags take their look as the money goes.
            for (const double money : {0.0, 1.0e9}) {
                data->CSD.Money.SetValue(money);
                runtime.RunForSeconds(1.0);
                // Bubbles pop in and out by their scale; they are read at their full size.
                for (const auto* icon : Components::CRequisitionIcon::GetAllComponents()) {
                    // Done after the frames have run and right before measuring. Another frame in
                    // between could let the animation change the scale again.
                    icon->ParentTransform->SetLocalScale(glm::vec3(1.0f));
                }
                const std::vector<Mark> marks = MarksOnTheMap();
                // The marks are told apart by their label: symbols carry the word "request" from
                // MarksOnTheMap, and everything else counts as a price. The counts prove that both
                // kinds were really on show.
                int prices = 0;
                int symbols = 0;
                for (const Mark& m : marks) {
                    const std::optional<Color> plate = PlateUnder(m.At, m.Order);
                    // A mark with nothing under it is a failure and is not passed over, because no
                    // contrast could be worked out for it.
                    ASSERT_TRUE(plate) << m.What << ": nothing drawn under it";
                    EXPECT_GE(Engine::ContrastRatio(m.Ink, *plate), 4.5)
                        << m.What << " with " << money << " coins";
                    (m.What.find("request") != std::string::npos ? symbols : prices) += 1;
                }
                EXPECT_GT(prices, 0) << "no price tag shown with " << money << " coins";
                EXPECT_GE(symbols, 3);
            }
        }
        SettingsStore::Install(nullptr);
    }
    fs::remove_all(assets);
}

}  // namespace
