// The main scene from the shipped content: every manager registers, a new game is stored.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/storage/memory_key_value_store.h"
#include "engine/storage/settings_store.h"
#include "framework/core/managers/managers.h"
#include "game/app_managers/m_config.h"
#include "game/app_managers/m_data.h"
#include "game/app_managers/m_road_builder.h"
#include "game/components/map_components.h"
#include "game/scenes/main_scene.h"
#include "tests/support/log_switch.h"

namespace {
using namespace Engine;
using namespace Veltra::AppManagers;
using Brimlet::Core::ManagersCore::Managers;

// The inner block sets the lifetimes: the settings store is in place before the runtime exists and
// is taken away after the runtime and its scene are gone. Registration is started, given five
// frames to finish and then checked rather than awaited.
TEST(MainScene, ShippedContentStartsANewGameWithEveryManagerRegistered) {
    const TestSupport::LogSwitchKept logSwitch;  // start-up may switch the log off
    // A fresh in-memory store holds no saved game, so the scene has to start a new one. The checks
    // on the unlocked region, the money and the stored key all rest on that.
    SettingsStore::Install(std::make_unique<MemoryKeyValueStore>());
    {
        Runtime runtime;
        LogCapture log;
        Veltra::Scenes::RegisterMainScene(VELTRA_ASSETS_DIR);
        ASSERT_TRUE(SceneManager::LoadScene(Veltra::Scenes::kMainSceneName));
        Task<> all = Managers::AllManagersRegistration();
        runtime.RunFrames(5);
        EXPECT_TRUE(all.IsCompleted());
        // The streamed message is evaluated when the check fails, so index 0 is read when there is
        // at least one error.
        EXPECT_TRUE(log.Messages(LogLevel::Error).empty()) << log.Messages(LogLevel::Error)[0];
        MData* data = Managers::Resolve<MData>();
        ASSERT_NE(data, nullptr);
        ASSERT_NE(Managers::Resolve<MRoadBuilder>(), nullptr);
        MConfig* config = Managers::Resolve<MConfig>();
        ASSERT_NE(config->StartRegion, nullptr);
        EXPECT_EQ(data->CSD.UnlockedRegions, (std::vector<int32_t>{config->StartRegion->UniqueID}));
        EXPECT_EQ(config->StartRegion->CurrentState.Value(),
                  Veltra::Components::AreaState::Unlocked);
        EXPECT_EQ(data->CSD.Money.Value(), 200.0);
        EXPECT_TRUE(SettingsStore::Get().HasKey("RegionsData"));
    }
    SettingsStore::Install(nullptr);
}

}  // namespace
