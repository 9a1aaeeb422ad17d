// Colour schemes: the first choice under each logic, the changes on level reloads, restoring
// before applying, variants, fog and sky, the failures; the editor-style validation and the
// shipped configuration.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <stdexcept>

#include "engine/storage/assets.h"
#include "engine/tasks/run_parallel.h"
#include "framework/core/managers/managers.h"
#include "game/app_core/events.h"
#include "game/configs/core_config.h"
#include "game/utilities/map_materials.h"
#include "tests/game/color_schemes/color_schemes_fixture.h"

namespace {
using namespace SchemesTest;
using Veltra::AppCore::Events;

// Progression picks level / interval in whole numbers, modulo the number of schemes. Level 12 with
// interval 5 gives 2, and 2 mod 3 is scheme 2. Level 15 gives 3, which wraps to scheme 0, and
// level 4 gives 0. The forced row uses level 12 as well, so its expected 1 shows that forcing wins
// over the progression's 2.
TEST_F(SchemesFixture, TheFirstChoiceFollowsTheLogic) {
    const struct {
        const char* What;
        bool Forced;
        int ForcedIndex;
        int Count;
        ColorSchemeChangeLogic Logic;
        int Interval;
        int Level;
        int Expected;
    } cases[] = {
        {"forced", true, 1, 3, ColorSchemeChangeLogic::ChangeWithLevelProgression, 5, 12, 1},
        {"the only one", false, 0, 1, ColorSchemeChangeLogic::ChangeWithLevelProgression, 5, 12, 0},
        {"level 12 / 5 mod 3", false, 0, 3, ColorSchemeChangeLogic::ChangeWithLevelProgression, 5,
         12, 2},
        {"level 15 / 5 mod 3", false, 0, 3, ColorSchemeChangeLogic::ChangeWithLevelProgression, 5,
         15, 0},
        {"level 4 / 5", false, 0, 3, ColorSchemeChangeLogic::ChangeWithLevelProgression, 5, 4, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        auto config = Config(c.Count);
        config->ForceSpecificScheme = c.Forced;
        config->ForcedSchemeIndex = c.ForcedIndex;
        config->ChangeLogic = c.Logic;
        config->Interval = c.Interval;
        Start(config, c.Level);
        // Start has run only three frames, so the delay before the first choice has not passed.
        EXPECT_EQ(manager->CurrentColorScheme().Value(), nullptr);  // not before 0.3 s
        Settle();
        EXPECT_EQ(CurrentIndex(), c.Expected);
        // Forced and single schemes bind no change logic.
        if (c.Forced || c.Count == 1) {
            // Level 100 would give 100 / 5 = 20 and 20 mod 3 = 2, so in the forced row a reload
            // that still followed the progression would move from scheme 1 to scheme 2.
            data->CSD.Level = 100;
            world->LevelReloading.Execute();
            EXPECT_EQ(CurrentIndex(), c.Expected);
        }
        Stop();
    }
}

// Each seed is played twice from a fresh start, and the second run must repeat the choice of the
// first. Twelve seeds are enough here for all three schemes to turn up.
TEST_F(SchemesFixture, ARandomFirstChoiceComesFromTheSeededSource) {
    std::set<int> seen;
    for (uint64_t seed = 0; seed < 12; ++seed) {
        int first = -1;
        for (int run = 0; run < 2; ++run) {
            // Seeding comes before Config and Start, so that both runs draw from the source in the
            // same state whatever is drawn on the way to the choice.
            Random::Seed(seed);
            Start(Config(3));
            Settle();
            if (run == 0) {
                first = CurrentIndex();
            } else {
                EXPECT_EQ(CurrentIndex(), first) << "seed " << seed;
            }
            Stop();
        }
        seen.insert(first);
    }
    // The comparison is with the exact set, so a run in which no scheme was applied would show up
    // as -1 and fail too.
    EXPECT_EQ(seen, (std::set<int>{0, 1, 2}));
}

// Config leaves ChangeLogic as it is by default, and the test relies on that default choosing anew
// at each reload. The fixed seed makes the thirty draws the same on each run.
TEST_F(SchemesFixture, RandomEveryLevelNeverPicksTheCurrentOneAgain) {
    Random::Seed(3);
    Start(Config(3));
    Settle();
    std::set<int> reached{CurrentIndex()};
    for (int i = 0; i < 30; ++i) {
        const int before = CurrentIndex();
        // No frame is run between the event and the check: the change has to be complete when
        // Execute returns.
        world->LevelReloading.Execute();
        EXPECT_NE(CurrentIndex(), before);
        reached.insert(CurrentIndex());
    }
    EXPECT_EQ(reached.size(), 3u);
}

// With an interval of 2 the count goes as follows. A win makes it 1 and the reload changes
// nothing; a loss leaves it at 1; a second win makes it 2, but the scheme stays until the next
// reload. After that change the count begins again from 0.
TEST_F(SchemesFixture, EveryXCompletedLevelsCountsWinsAndChangesOnTheNextReload) {
    auto config = Config(3);
    config->ChangeLogic = ColorSchemeChangeLogic::RandomEveryXCompletedLevels;
    config->Interval = 2;
    Start(config);
    Settle();
    const int first = CurrentIndex();
    Events::RoundFinished().Execute(true);
    world->LevelReloading.Execute();
    EXPECT_EQ(CurrentIndex(), first) << "one win of two";
    Events::RoundFinished().Execute(false);
    world->LevelReloading.Execute();
    EXPECT_EQ(CurrentIndex(), first) << "a loss does not count";
    Events::RoundFinished().Execute(true);
    EXPECT_EQ(CurrentIndex(), first) << "changes wait for the reload";
    world->LevelReloading.Execute();
    const int second = CurrentIndex();
    // The new scheme is certain to differ from the first, because a random change leaves out the
    // current one.
    EXPECT_NE(second, first);
    // The counter started again.
    Events::RoundFinished().Execute(true);
    // One win since the change is again below the interval of 2, so this reload keeps the second
    // scheme.
    world->LevelReloading.Execute();
    EXPECT_EQ(CurrentIndex(), second);
}

// The scheme is worked out from the level at the time of the reload, not by stepping on from the
// current one: level 12 gives 12 / 5 = 2, and level 15 gives 15 / 5 = 3, which wraps to 0.
TEST_F(SchemesFixture, ProgressionFollowsTheLevelAtEachReload) {
    auto config = Config(3);
    config->ChangeLogic = ColorSchemeChangeLogic::ChangeWithLevelProgression;
    config->Interval = 5;
    Start(config, 12);
    Settle();
    EXPECT_EQ(CurrentIndex(), 2);
    data->CSD.Level = 15;
    world->LevelReloading.Execute();
    EXPECT_EQ(CurrentIndex(), 0);
}

// The shared material shows why the order counts. If scheme 0 comes first, it goes from 0.5 to
// 0.1, back to 0.5, then to 0.2. Were the old scheme restored after the new one was applied, the
// shared material would end at 0.5 instead of carrying the new colour.
TEST_F(SchemesFixture, AChangeRestoresThePreviousSchemeBeforeApplyingAndDisablingRestoresAll) {
    auto config = Config(2);
    config->ChangeLogic = ColorSchemeChangeLogic::RandomEveryLevel;
    Start(config);
    Settle();
    const int a = CurrentIndex();
    // With two schemes and no repeat allowed, the reload can only lead to the other one, so the
    // test needs no seed.
    const int b = 1 - a;
    const float ga = 0.1f * static_cast<float>(a + 1);
    const float gb = 0.1f * static_cast<float>(b + 1);
    EXPECT_EQ(owns[static_cast<size_t>(a)]->MainColor(), Grey(ga));
    EXPECT_EQ(shared->MainColor(), Grey(ga));
    EXPECT_EQ(owns[static_cast<size_t>(b)]->MainColor(), Color::White());
    world->LevelReloading.Execute();
    ASSERT_EQ(CurrentIndex(), b);
    // A's own material is back as it was before A; B's and the shared one carry B.
    EXPECT_EQ(owns[static_cast<size_t>(a)]->MainColor(), Color::White());
    // Restoring also has to leave out what the material did not have: no emission colour was set
    // on it, so none may remain afterwards.
    EXPECT_FALSE(owns[static_cast<size_t>(a)]->HasColor("_EmissionColor"));
    EXPECT_EQ(owns[static_cast<size_t>(b)]->MainColor(), Grey(gb));
    EXPECT_EQ(shared->MainColor(), Grey(gb));
    // Disabling the manager's object puts the materials back at once, without a further frame.
    manager->GetGameObject().SetActive(false);
    EXPECT_EQ(shared->MainColor(), Grey(0.5f));
    EXPECT_EQ(owns[static_cast<size_t>(b)]->MainColor(), Color::White());
}

// A variant gives the target its shader and properties, so the shared material ends at the
// variant's grey 0.2 and not at the 0.1 that Config put into MainColor. An entry whose variant is
// the target itself must leave that material as it was, at grey 0.7.
TEST_F(SchemesFixture, VariantsReplaceTheShaderAndPropertiesAndOneOfItselfChangesNothing) {
    auto variant = std::make_shared<Material>("Map/Night");
    variant->SetMainColor(Grey(0.2f));
    variant->SetFloat("_Glow", 2.0f);
    auto self = std::make_shared<Material>("Sprites/Default");
    self->SetMainColor(Grey(0.7f));
    auto config = Config(1);
    auto& scheme = *schemes[0];
    scheme.ColoredMaterialsList.push_back(self);
    scheme.SchemeColors[1].MaterialVariant = variant;  // the shared material
    MaterialChange own;
    // No MainColor is set on this entry, so the grey 0.7 checked below can come only from the
    // material itself.
    own.TargetMaterial = self;
    own.MaterialVariant = self;
    scheme.SchemeColors.push_back(std::move(own));
    Start(config);
    Settle();
    EXPECT_EQ(shared->ShaderName(), "Map/Night");
    EXPECT_EQ(shared->MainColor(), Grey(0.2f));
    EXPECT_EQ(shared->GetFloat("_Glow"), 2.0f);
    EXPECT_EQ(self->MainColor(), Grey(0.7f));
    EXPECT_EQ(self->ShaderName(), "Sprites/Default");
    manager->GetGameObject().SetActive(false);
    EXPECT_EQ(shared->ShaderName(), "Sprites/Default");
    EXPECT_EQ(shared->MainColor(), Grey(0.5f));
    // The float came in with the variant, so restoring has to remove it, not just set it back to
    // some value.
    EXPECT_FALSE(shared->HasFloat("_Glow"));
}

// The one flag turns on both the fog and the sky. With it off, the scheme still asks for both
// changes, but the fog colour stays at 0.3 and the skybox stays null.
TEST_F(SchemesFixture, FogAndSkyChangeOnlyWhereTheSceneHasThem) {
    for (const bool fog : {false, true}) {
        SCOPED_TRACE(fog ? "fog on" : "fog off");
        // Render settings are global and outlive a round of the loop, so each round has to set its
        // own starting point.
        RenderSettings::Reset();
        RenderSettings::SetFog(fog);
        RenderSettings::SetFogColor(Grey(0.3f));
        auto sky = std::make_shared<Material>("Skybox/Color");
        auto schemeSky = std::make_shared<Material>("Skybox/Color");
        if (fog) {
            RenderSettings::SetSkybox(sky);  // one run with a sky, one without
        }
        auto config = Config(1);
        schemes[0]->ChangeFogColor = true;
        schemes[0]->FogColor = Grey(0.9f);
        schemes[0]->ChangeSkyboxMaterial = true;
        schemes[0]->SchemeSkyboxMaterial = schemeSky;
        Start(config);
        Settle();
        EXPECT_EQ(RenderSettings::FogColor(), fog ? Grey(0.9f) : Grey(0.3f));
        EXPECT_EQ(RenderSettings::Skybox(), fog ? schemeSky : nullptr);
        // After this the scene's own fog colour and sky must be back. The checks come before Stop,
        // so they see the effect of disabling alone and not of destroying the object.
        manager->GetGameObject().SetActive(false);
        EXPECT_EQ(RenderSettings::FogColor(), Grey(0.3f));
        EXPECT_EQ(RenderSettings::Skybox(), fog ? sky : nullptr);
        Stop();
    }
}

TEST_F(SchemesFixture, WithoutAConfigTheManagerReportsItAndNeverRegisters) {
    // The capture is opened before Start, because the error may be logged while the managers are
    // starting.
    LogCapture log;
    Start(nullptr);
    Settle();
    EXPECT_TRUE(
        log.Contains(LogLevel::Error, "[ColorSchemesManager]: color schemes config is not stated"));
    // The component itself still exists on its object, but the registry must not hand it out.
    EXPECT_EQ(Brimlet::Core::ManagersCore::Managers::Resolve<MColorSchemes>(), nullptr);
}

// Each row makes the choice impossible in its own way: nothing to choose from, index 5 in a list
// of two, or a progression that would divide by zero. At level 1 that is 1 / 1 mod 0 schemes for
// the empty list, and 1 / 0 for the interval. Exactly one failure must come out, with no scheme
// set and the shared material still at 0.5.
TEST_F(SchemesFixture, ChoicesThatCannotBeMadeFailWithoutApplyingAnything) {
    const struct {
        const char* What;
        int Count;
        bool Forced;
        int ForcedIndex;
        ColorSchemeChangeLogic Logic;
        int Interval;
    } cases[] = {
        {"empty list", 0, false, 0, ColorSchemeChangeLogic::RandomEveryLevel, 1},
        {"empty list by level", 0, false, 0, ColorSchemeChangeLogic::ChangeWithLevelProgression, 1},
        {"forced index outside", 2, true, 5, ColorSchemeChangeLogic::RandomEveryLevel, 1},
        {"interval 0", 2, false, 0, ColorSchemeChangeLogic::ChangeWithLevelProgression, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        std::vector<std::string> failures;
        // The choice is made later, while Settle runs, so its exception cannot be caught around a
        // call here. It arrives through this handler instead.
        Engine::SetUnobservedFailureHandler([&](std::exception_ptr e) {
            try {
                // An exception_ptr gives up its message only when it is thrown again and caught by
                // type.
                std::rethrow_exception(e);
            } catch (const std::exception& x) {
                failures.push_back(x.what());
            }
        });
        auto config = Config(c.Count);
        config->ForceSpecificScheme = c.Forced;
        config->ForcedSchemeIndex = c.ForcedIndex;
        config->ChangeLogic = c.Logic;
        config->Interval = c.Interval;
        Start(config);
        Settle();
        // The handler holds a reference to failures, which ends with this round of the loop, so it
        // has to be taken out before then.
        Engine::SetUnobservedFailureHandler(nullptr);
        EXPECT_EQ(failures.size(), 1u);
        EXPECT_EQ(manager->CurrentColorScheme().Value(), nullptr);
        EXPECT_EQ(shared->MainColor(), Grey(0.5f));
        Stop();
    }
}

// The material list decides what stays. The null is dropped, leaving a and b; the entry for c goes
// because c is not listed; of the two entries for a the first, 0.2, is kept; and b gets a new
// entry. The entries end in the order of the list.
TEST(ColorSchemeValidation, KeepsOneEntryPerListedMaterial) {
    auto a = std::make_shared<Material>();
    auto b = std::make_shared<Material>();
    auto c = std::make_shared<Material>();
    ColorScheme scheme;
    scheme.ColoredMaterialsList = {a, nullptr, b};
    auto change = [](const MaterialPtr& m, float grey) {
        MaterialChange x;
        x.TargetMaterial = m;
        x.MainColor = Grey(grey);
        return x;
    };
    scheme.SchemeColors.push_back(change(c, 0.1f));  // not listed
    scheme.SchemeColors.push_back(change(a, 0.2f));
    scheme.SchemeColors.push_back(change(a, 0.3f));  // second for a
    Veltra::Configs::ValidateColorScheme(scheme);
    EXPECT_EQ(scheme.ColoredMaterialsList, (std::vector<MaterialPtr>{a, b}));
    ASSERT_EQ(scheme.SchemeColors.size(), 2u);
    EXPECT_EQ(scheme.SchemeColors[0].TargetMaterial, a);
    EXPECT_EQ(scheme.SchemeColors[0].MainColor.Value(), Grey(0.2f));
    EXPECT_EQ(scheme.SchemeColors[1].TargetMaterial, b);  // added for the listed one
}

TEST(ShippedColorSchemes, LoadWithTheirMaterialsAndNameWhatIsWrong) {
    using Veltra::Utilities::MapMaterials;
    std::vector<std::string> errors;
    auto configs = Veltra::Configs::LoadConfigSet(VELTRA_ASSETS_DIR, errors);
    ASSERT_TRUE(configs.Core);
    // The registry of map materials is global, so what an earlier test left is cleared first.
    // Prepare must run before the schemes are loaded, because they refer to their materials by
    // name.
    MapMaterials::Clear();
    MapMaterials::Prepare(*configs.Core);
    const auto config = Veltra::Configs::LoadColorSchemesConfig(
        std::filesystem::path(VELTRA_ASSETS_DIR) / "configs" / "ColorSchemesConfig.json");
    ASSERT_GE(config->ColorSchemes.size(), 3u);
    std::set<ColorSchemes> identities;
    for (const auto& scheme : config->ColorSchemes) {
        identities.insert(scheme->AssociatedSchemeInEnum);
        EXPECT_TRUE(scheme->ChangeSkyboxMaterial);
        EXPECT_NE(scheme->SchemeSkyboxMaterial, nullptr);
        // Every palette slot, the grey areas and the roads.
        EXPECT_EQ(scheme->SchemeColors.size(), 2 * configs.Core->MapAreaColors.size() + 3)
            << scheme->Name;
    }
    // A set drops duplicates, so equal sizes mean that no two schemes share an identity.
    // Scheme-bound pictures look up their entries by it.
    EXPECT_EQ(identities.size(), config->ColorSchemes.size());

    const auto bad = std::filesystem::temp_directory_path() / "veltra-bad-schemes.json";
    // The stream is a temporary that closes at the end of this statement, so the text is on disk
    // before the file is loaded.
    std::ofstream(bad) << R"({"ColorSchemes":[{"ColoredMaterialsList":["Nowhere"]}]})";
    try {
        (void)Veltra::Configs::LoadColorSchemesConfig(bad);
        ADD_FAILURE() << "no error";
    } catch (const Engine::AssetError& e) {
        // The message has to lead to the spot in the file: the position of the scheme in its list
        // as well as the name that was not found.
        EXPECT_NE(std::string(e.what()).find("ColorSchemes[0]"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("no material named \"Nowhere\""), std::string::npos)
            << e.what();
    }
    std::filesystem::remove(bad);
    MapMaterials::Clear();
}

}  // namespace
