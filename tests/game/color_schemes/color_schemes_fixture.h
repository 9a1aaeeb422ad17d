// A scene with the data, world and scheme managers over a scheme list made in code: each scheme
// paints one material of its own and one shared by all, with fog and a sky to change.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/runtime.h"
#include "engine/render/material.h"
#include "engine/render/render_settings.h"
#include "engine/storage/memory_key_value_store.h"
#include "engine/storage/settings_store.h"
#include "game/app_managers/m_color_schemes.h"
#include "game/app_managers/m_config.h"
#include "game/app_managers/m_data.h"
#include "game/app_managers/m_world.h"
#include "game/components/map_components.h"
#include "game/configs/color_schemes_config.h"
#include "game/configs/config_set.h"
#include "tests/support/minimal_managers.h"

namespace SchemesTest {

using namespace Engine;
using Veltra::AppManagers::MColorSchemes;
using Veltra::Configs::ColorScheme;
using Veltra::Configs::ColorSchemeChangeLogic;
using Veltra::Configs::ColorSchemes;
using Veltra::Configs::ColorSchemesConfig;
using Veltra::Configs::MaterialChange;
using Veltra::Configs::MaterialPtr;

inline Color Grey(float v) {
    return {v, v, v, 1.0f};
}

// A test runs in the order Config, Start, Settle, then its checks. Stop comes before another round
// in the same test. The settings store and RenderSettings are global, so both are reset around
// each test.
struct SchemesFixture : ::testing::Test {
    SchemesFixture() {
        SettingsStore::Install(std::make_unique<MemoryKeyValueStore>());
        RenderSettings::Reset();
        shared = std::make_shared<Material>();
        // Grey 0.5 differs from the scheme greys 0.1, 0.2 and 0.3, so a test can tell a restored
        // shared material from a painted one.
        shared->SetMainColor(Grey(0.5f));
    }
    ~SchemesFixture() override {
        RenderSettings::Reset();
        SettingsStore::Install(nullptr);
    }

    // Scheme i sets its own material and the shared one to grey 0.1 * (i + 1).
    std::shared_ptr<ColorSchemesConfig> Config(int count) {
        auto config = std::make_shared<ColorSchemesConfig>();
        for (int i = 0; i < count; ++i) {
            auto own = std::make_shared<Material>();
            own->SetMainColor(Color::White());
            owns.push_back(own);
            auto scheme = std::make_shared<ColorScheme>();
            scheme->Name = "scheme " + std::to_string(i);
            // Scheme 0 becomes ColorScheme1, scheme 1 ColorScheme2 and so on. The picture tests
            // key their entries by these values.
            scheme->AssociatedSchemeInEnum = static_cast<ColorSchemes>(i + 1);
            // The order matters to tests that index SchemeColors: entry 0 is the scheme's own
            // material, entry 1 the shared one.
            scheme->ColoredMaterialsList = {own, shared};
            for (const MaterialPtr& m : scheme->ColoredMaterialsList) {
                MaterialChange change;
                change.TargetMaterial = m;
                change.MainColor = Grey(0.1f * static_cast<float>(i + 1));
                scheme->SchemeColors.push_back(std::move(change));
            }
            // The fixture and the config hold the same pointer, so a test can still alter a scheme
            // through schemes, and CurrentIndex can find the current one by identity.
            schemes.push_back(scheme);
            config->ColorSchemes.push_back(scheme);
        }
        return config;
    }

    void Start(std::shared_ptr<const ColorSchemesConfig> config, int level = 1) {
        std::vector<std::string> errors;
        const TestSupport::DataManagers managers = TestSupport::AddDataManagers(
            Veltra::Configs::LoadConfigSet(VELTRA_ASSETS_DIR, errors), 1);
        data = managers.Data;
        world = &managers.Object->AddComponent<Veltra::AppManagers::MWorld>();
        manager = &managers.Object->AddComponent<MColorSchemes>(std::move(config));
        managers.Object->SetActive(true);
        // Three frames start the managers but end before the first choice is due, so the level
        // written below is the one that choice reads.
        runtime.RunFrames(3);
        data->CSD.Level = level;
    }
    // Ends the managers, so that the next Start begins afresh.
    void Stop() {
        // All three managers sit on this one object. Their pointers here are not reset, so they
        // must not be used again until the next Start.
        Object::Destroy(&manager->GetGameObject());
        runtime.RunFrames(1);
        // Indices begin at 0 again with the next Config.
        schemes.clear();
    }
    // Past the first choice.
    void Settle() { runtime.RunForSeconds(MColorSchemes::kFirstSchemeDelay + 0.1); }
    // Gives -1 while no scheme is applied, since schemes holds no null pointer.
    int CurrentIndex() const {
        for (size_t i = 0; i < schemes.size(); ++i) {
            if (schemes[i] == manager->CurrentColorScheme().Value()) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }

    Runtime runtime;
    MaterialPtr shared;
    // Stop does not clear this list, so owns[i] belongs to schemes[i] only for the first Config of
    // a test.
    std::vector<MaterialPtr> owns;
    std::vector<std::shared_ptr<ColorScheme>> schemes;
    Veltra::AppManagers::MData* data = nullptr;
    Veltra::AppManagers::MWorld* world = nullptr;
    MColorSchemes* manager = nullptr;
};

}  // namespace SchemesTest
