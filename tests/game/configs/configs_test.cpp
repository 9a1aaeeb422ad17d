// Configuration: the shipped files load and pass their checks, bad ones are reported, the
// manager insists on every required asset, and the small cost rules.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "framework/core/managers/managers.h"
#include "game/app_managers/m_config.h"
#include "game/configs/config_set.h"

namespace {
using namespace Engine;
using namespace Veltra::Configs;
using Veltra::AppManagers::MConfig;

TEST(Configs, ShippedFilesLoadWithTheirTunedValues) {
    std::vector<std::string> errors;
    const ConfigSet set = LoadConfigSet(VELTRA_ASSETS_DIR, errors);
    EXPECT_TRUE(errors.empty()) << errors.front();
    ASSERT_TRUE(set.Core && set.Dev && set.Camera && set.Levels && set.Upgrades && set.Curves);
    EXPECT_EQ(set.Core->StartMoney, 200);
    EXPECT_EQ(set.Core->RoadCostPerUnit, 40.0f);
    EXPECT_EQ(set.Core->MapAreaColors.size(), 8u);
    EXPECT_LE(set.Core->MinMaxBatchDelay.x, set.Core->MinMaxBatchDelay.y);
    EXPECT_EQ(set.Upgrades->Upgrades.Size(), 3u);
}

TEST(Configs, BadFilesAreReportedWithFileMemberAndExpectation) {
    namespace fs = std::filesystem;
    const fs::path root = fs::path(::testing::TempDir()) / "veltra-configs";
    fs::remove_all(root);
    fs::create_directories(root / "configs");
    fs::copy(fs::path(VELTRA_ASSETS_DIR) / "configs", root / "configs",
             fs::copy_options::overwrite_existing | fs::copy_options::recursive);
    fs::remove(root / "configs" / "LevelsConfig.json");
    std::ofstream(root / "configs" / "DevConfig.json") << R"({"SkipTutorial": "yes"})";
    std::ofstream(root / "configs" / "CoreConfig.json")
        << R"({"MinMaxBatchDelay": {"x": 3, "y": 1}, "MapAreaColors": [{}]})";

    std::vector<std::string> errors;
    const ConfigSet set = LoadConfigSet(root, errors);
    EXPECT_FALSE(set.Dev);
    EXPECT_FALSE(set.Levels);
    EXPECT_FALSE(set.Core);
    EXPECT_TRUE(set.Upgrades);
    const std::string all = [&] {
        std::string s;
        for (const auto& e : errors) {
            s += e + "\n";
        }
        return s;
    }();
    EXPECT_NE(all.find("DevConfig.json: member \"SkipTutorial\": expected true or false, found "
                       "string"),
              std::string::npos)
        << all;
    EXPECT_NE(all.find("LevelsConfig.json: cannot be opened"), std::string::npos) << all;
    EXPECT_NE(all.find("CoreConfig.json: member \"MinMaxBatchDelay\": expected 0 <= x <= y"),
              std::string::npos)
        << all;
    EXPECT_NE(all.find("CoreConfig.json: member \"ResourceColors\": no colour for Water"),
              std::string::npos)
        << all;
}

TEST(MConfig, MissingAssetsAreNamedInOrderThenRegistrationIsAborted) {
    const struct {
        bool Dev, Core, Camera, Levels, Upgrades;
        std::vector<std::string> Errors;
    } cases[] = {
        {true,
         true,
         true,
         true,
         false,
         {"UpgradesConfig is not stated", "Couldn't initialize due to errors"}},
        {false,
         true,
         true,
         false,
         true,
         {"DevConfig is not stated", "LevelsConfig is not stated",
          "Couldn't initialize due to errors"}},
        {true, true, true, true, true, {}},
    };
    for (const auto& c : cases) {
        Runtime runtime;
        LogCapture log;
        ConfigSet set;
        if (c.Dev)
            set.Dev = std::make_shared<DevConfig>();
        if (c.Core)
            set.Core = std::make_shared<CoreConfig>();
        if (c.Camera)
            set.Camera = std::make_shared<CameraConfig>();
        if (c.Levels)
            set.Levels = std::make_shared<LevelsConfig>();
        if (c.Upgrades)
            set.Upgrades = std::make_shared<UpgradesConfig>();
        // No curves configuration: that never stops the manager.
        auto& config = GameObject::Create("Config").AddComponent<MConfig>(set);
        std::vector<std::string> expected;
        for (const auto& e : c.Errors) {
            expected.push_back("<b>[MConfig]:</b> " + e);
        }
        EXPECT_EQ(log.Messages(LogLevel::Error), expected);
        EXPECT_EQ(Brimlet::Core::ManagersCore::Managers::Resolve<MConfig>(),
                  c.Errors.empty() ? &config : nullptr);
    }
}

TEST(CostRules, UpgradeCostsAndRoundRewards) {
    UpgradeCostData multiply;
    EXPECT_EQ(multiply.GetCost(0), 50);
    EXPECT_EQ(multiply.GetCost(1), 67);
    EXPECT_EQ(multiply.GetCost(2), 91);
    EXPECT_EQ(multiply.GetCost(3), 123);
    UpgradeCostData add;
    add.CostIncreaseBy = UpgradeCostIncreaseBy::Addition;
    EXPECT_EQ(add.GetCost(4), 150);

    LevelsConfig levels;
    EXPECT_EQ(levels.GetRoundReward(0), 50);
    EXPECT_EQ(levels.GetRoundReward(7), 50);  // interval 0 adds nothing
    levels.RoundRewardIncreaseInterval = 5;
    const std::pair<int, int> table[] = {{0, 50}, {1, 60}, {5, 60}, {6, 70}, {10, 70}, {1000, 500}};
    for (const auto& [index, reward] : table) {
        EXPECT_EQ(levels.GetRoundReward(index), reward) << index;
    }
    levels.MaxRoundReward = 40;
    EXPECT_EQ(levels.GetRoundReward(0), 40);
}

TEST(UpgradesConfig, NoUpgradeHasAStoredLevel) {
    Runtime runtime;
    UpgradesConfig upgrades;
    try {
        upgrades.GetUpgradeRP(UpgradeType::Upgrade1);
        FAIL() << "a level was returned";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "MData is not initialized yet");
    }
}

}  // namespace
