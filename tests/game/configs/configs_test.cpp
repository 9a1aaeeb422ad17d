// Configuration: the shipped files load and pass their checks, bad ones are reported, the
// manager insists on every required asset, and the small cost rules.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/storage/json_asset.h"
#include "framework/core/managers/managers.h"
#include "game/app_managers/m_config.h"
#include "game/configs/config_set.h"

namespace {
using namespace Engine;
using namespace Veltra::Configs;
using Veltra::AppManagers::MConfig;

// These are checks on the shipped data itself, so a deliberate change to one of these values has
// to be made here too.
TEST(Configs, ShippedFilesLoadWithTheirTunedValues) {
    std::vector<std::string> errors;
    const ConfigSet set = LoadConfigSet(VELTRA_ASSETS_DIR, errors);
    // The text after << is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(errors.empty()) << errors.front();
    ASSERT_TRUE(set.Core && set.Dev && set.Camera && set.Levels && set.Upgrades && set.Curves);
    EXPECT_EQ(set.Core->StartMoney, 200);
    EXPECT_EQ(set.Core->RoadCostPerUnit, 40.0f);
    EXPECT_EQ(set.Core->MapAreaColors.size(), 8u);
    EXPECT_LE(set.Core->MinMaxBatchDelay.x, set.Core->MinMaxBatchDelay.y);
    EXPECT_EQ(set.Upgrades->Upgrades.Size(), 3u);
}

// Each row takes one colour away from a complete configuration. The exact comparison shows that
// this gives a single message, and that the other three types raise none.
TEST(Configs, EveryResourceTypeNeedsAColourEmptyIncluded) {
    using Veltra::Components::ResourceType;
    const auto shipped = LoadJsonAsset<CoreConfig>(VELTRA_ASSETS_DIR "/configs/CoreConfig.json");
    EXPECT_TRUE(shipped->Check().empty());
    const std::pair<ResourceType, const char*> table[] = {
        {ResourceType::Electricity, "ResourceColors: no colour for Electricity"},
        {ResourceType::Water, "ResourceColors: no colour for Water"},
        {ResourceType::Food, "ResourceColors: no colour for Food"},
        {ResourceType::Empty, "ResourceColors: no colour for Empty"},
    };
    for (const auto& [type, message] : table) {
        // A copy for each row, so that the colours erased earlier are present again.
        CoreConfig core = *shipped;
        // Makes sure there was an entry to take away; otherwise the message below would prove
        // nothing about erasing it.
        ASSERT_TRUE(core.ResourceColors.Erase(type));
        EXPECT_EQ(core.Check(), (std::vector<std::string>{message}));
    }
}

// Three files are spoiled in different ways: one is gone, one has a string where a flag belongs,
// and one breaks rules on its values. Each loses only its own part of the set, and the untouched
// upgrades still load.
TEST(Configs, BadFilesAreReportedWithFileMemberAndExpectation) {
    namespace fs = std::filesystem;
    const fs::path root = fs::path(::testing::TempDir()) / "veltra-configs";
    // A run that was cut short may have left the folder behind, and its files must not mix with
    // the fresh copy.
    fs::remove_all(root);
    fs::create_directories(root / "configs");
    fs::copy(fs::path(VELTRA_ASSETS_DIR) / "configs", root / "configs",
             fs::copy_options::overwrite_existing | fs::copy_options::recursive);
    fs::remove(root / "configs" / "LevelsConfig.json");
    std::ofstream(root / "configs" / "DevConfig.json") << R"({"SkipTutorial": "yes"})";
    // This file has several faults at once: x = 3 is above y = 1, and there are no resource
    // colours at all. Both are looked for below, so the checks must not stop at the first.
    std::ofstream(root / "configs" / "CoreConfig.json")
        << R"({"MinMaxBatchDelay": {"x": 3, "y": 1}, "MapAreaColors": [{}]})";

    std::vector<std::string> errors;
    const ConfigSet set = LoadConfigSet(root, errors);
    EXPECT_FALSE(set.Dev);
    EXPECT_FALSE(set.Levels);
    EXPECT_FALSE(set.Core);
    EXPECT_TRUE(set.Upgrades);
    // The messages are joined into one text, since the test asks only that each is present and not
    // in which order they come.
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

// The shipped configuration files in a folder of their own, to be spoiled one at a time.
struct ConfigFolder {
    // This object owns the folder and deletes it at its end, so paths taken from File are good
    // only while it lives.
    std::filesystem::path Root;
    explicit ConfigFolder(const std::string& name)
        : Root(std::filesystem::path(::testing::TempDir()) / name) {
        namespace fs = std::filesystem;
        // The constructor empties a folder of the same name first, so two objects alive at once
        // need different names.
        fs::remove_all(Root);
        fs::create_directories(Root / "configs");
        fs::copy(fs::path(VELTRA_ASSETS_DIR) / "configs", Root / "configs",
                 fs::copy_options::overwrite_existing | fs::copy_options::recursive);
    }
    ~ConfigFolder() { std::filesystem::remove_all(Root); }
    // Replaces the whole file. The stream is closed on return, so the text can be loaded right
    // away.
    void Write(const std::string& file, const std::string& text) const {
        std::ofstream(Root / "configs" / file) << text;
    }
    std::string File(const std::string& file) const { return (Root / "configs" / file).string(); }
};

// The interval holds indices from 0, both ends included, so four levels allow 0 to 3. The results
// are those of clamping the end into 0..3 and then the start into 0..end: {1, 9} becomes {1, 3},
// {3, 2} keeps its end and pulls the start down to 2, and {-4, -1} ends as {0, 0}.
TEST(Configs, LevelIntervalIsClampedIntoTheListAsItIsRead) {
    const struct {
        glm::ivec2 Read;
        glm::ivec2 Kept;
    } cases[] = {
        {{3, 2}, {2, 2}},    // end below start
        {{1, 9}, {1, 3}},    // end past the last level
        {{-4, -1}, {0, 0}},  // both below the first
        {{2, 0}, {0, 0}},    // an end of 0 takes the start with it
        {{1, 2}, {1, 2}},    // inside: unchanged
    };
    const ConfigFolder folder("veltra-levels");
    for (const auto& c : cases) {
        folder.Write("LevelsConfig.json",
                     "{\"WhenAllLevelsCompletedChoose\": 3, \"Interval\": {\"x\": " +
                         std::to_string(c.Read.x) + ", \"y\": " + std::to_string(c.Read.y) +
                         "}, \"Levels\": [\"A\", \"B\", \"C\", \"D\"]}");
        std::vector<std::string> errors;
        const ConfigSet set = LoadConfigSet(folder.Root, errors);
        // A bad interval is put right and not refused, so the configuration must still load. The
        // condition guards front() in case it failed without a message.
        ASSERT_TRUE(set.Levels) << (errors.empty() ? "" : errors.front());
        EXPECT_EQ(set.Levels->Interval, c.Kept) << c.Read.x << "," << c.Read.y;
    }
}

// The same problem is followed through two stages: LoadConfigSet returns it as its only error, and
// the manager then logs it ahead of its own complaint about the absent asset. Whoever reads the
// log meets the cause before the consequence.
TEST(MConfig, ARefusedFileIsNamedWithItsMemberBeforeItIsCalledNotStated) {
    const struct {
        const char* File;
        // A null text means that the shipped file is used with its CostExponent changed, since a
        // file written from scratch would raise other problems too.
        const char* Text;
        std::string Problem;
        const char* Missing;
    } cases[] = {
        {"LevelsConfig.json", R"({"Levels": []})", "member \"Levels\": expected at least one level",
         "LevelsConfig is not stated"},
        {"CoreConfig.json", nullptr, "member \"CostExponent\": expected a positive base",
         "CoreConfig is not stated"},
    };
    for (const auto& c : cases) {
        const ConfigFolder folder("veltra-refused");
        std::string text;
        if (c.Text != nullptr) {
            text = c.Text;
        } else {
            std::ifstream in(folder.File(c.File));
            text.assign(std::istreambuf_iterator<char>(in), {});
            const size_t at = text.find("\"CostExponent\"");
            ASSERT_NE(at, std::string::npos);
            // Replaces the member from its name up to the next comma. The comma itself stays, so
            // the JSON remains valid. This needs a member that is followed by another one and
            // whose value has no comma in it.
            text.replace(at, text.find(',', at) - at, "\"CostExponent\": 0");
        }
        folder.Write(c.File, text);
        std::vector<std::string> errors;
        const ConfigSet set = LoadConfigSet(folder.Root, errors);
        const std::string problem = folder.File(c.File) + ": " + c.Problem;
        EXPECT_EQ(errors, (std::vector<std::string>{problem}));

        // A runtime for each row, so that no manager from the row before is still registered.
        Runtime runtime;
        LogCapture log;
        // The manager is given only the set, so the text of the problem has to travel inside it.
        GameObject::Create("Config").AddComponent<MConfig>(set);
        EXPECT_EQ(log.Messages(LogLevel::Error),
                  (std::vector<std::string>{
                      "<b>[MConfig]:</b> " + problem, std::string("<b>[MConfig]:</b> ") + c.Missing,
                      "<b>[MConfig]:</b> Couldn't initialize due to errors"}));
        EXPECT_EQ(Brimlet::Core::ManagersCore::Managers::Resolve<MConfig>(), nullptr);
    }
}

// Absent assets are all named before the manager gives up, in a fixed order: the second row
// expects DevConfig ahead of LevelsConfig. The last row has everything required, logs nothing and
// is registered, even though its curves are left out.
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
        // Without errors the registry must give back this very component; with errors it must give
        // nothing, even though the component exists.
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
    // The reward rises by 10 at the first index of each group of five: 1 to 5 give 60, and 6 to 10
    // give 70. Index 1000 would come to 50 + 200 * 10 = 2050 and is held at the limit of 500.
    const std::pair<int, int> table[] = {{0, 50}, {1, 60}, {5, 60}, {6, 70}, {10, 70}, {1000, 500}};
    for (const auto& [index, reward] : table) {
        EXPECT_EQ(levels.GetRoundReward(index), reward) << index;
    }
    levels.MaxRoundReward = 40;
    // The limit holds for the starting reward too: 50 is cut to 40 even at index 0.
    EXPECT_EQ(levels.GetRoundReward(0), 40);
}

// A runtime is present but no data manager was added to it, so asking for an upgrade's level has
// to throw and not return a made-up one.
TEST(UpgradesConfig, NoUpgradeHasAStoredLevel) {
    Runtime runtime;
    UpgradesConfig upgrades;
    try {
        upgrades.GetUpgradeRP(UpgradeType::Upgrade1);
        // Reached only if the call returned. FAIL leaves the test without throwing, so the catch
        // below does not take it for the expected error.
        FAIL() << "a level was returned";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "MData is not initialized yet");
    }
}

}  // namespace
