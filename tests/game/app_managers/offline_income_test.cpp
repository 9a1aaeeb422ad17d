// Time away: the stored time of the last save, what the roads earn a second, and what time
// away is worth.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/clock.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/transform.h"
#include "engine/storage/memory_key_value_store.h"
#include "engine/storage/settings_store.h"
#include "game/app_managers/m_config.h"
#include "game/app_managers/m_data.h"
#include "game/app_managers/m_meta.h"
#include "game/app_managers/m_offline_income.h"
#include "game/components/map_components.h"
#include "tests/support/minimal_managers.h"

namespace {
using namespace Engine;
using namespace Veltra::AppManagers;
using namespace Veltra::Components;

constexpr double kNow = 1'800'000'000.0;  // the test's wall clock at start
constexpr const char* kLastSeen = "LastSeenUtc";

// A store that keeps what each flush made durable: a crash keeps the last of these.
class SnapshotStore final : public MemoryKeyValueStore {
public:
    struct Durable {
        std::string Record;
        std::string LastSeen;
    };
    std::vector<Durable> Flushed;

    bool Flush() override {
        Flushed.push_back({GetString("RegionsData"), GetString(kLastSeen)});
        return true;
    }
};

double StoredSeconds(const std::string& text) {
    double value = std::numeric_limits<double>::quiet_NaN();
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

double MoneyIn(const std::string& record) {
    const size_t at = record.find("\"Money\":{\"value\":");
    return at == std::string::npos ? std::nan("") : std::stod(record.substr(at + 17));
}

// One run of the data and economy managers over a store that outlives it, on a wall clock
// that starts at `utcNow`.
struct Session {
    explicit Session(SnapshotStore*& storeOut, double utcNow,
                     std::unique_ptr<SnapshotStore> store = nullptr) {
        static_cast<SimulatedClock&>(runtime.GetClock()).SetUtcStart(utcNow);
        if (!store) {
            store = std::make_unique<SnapshotStore>();
        }
        storeOut = store.get();
        SettingsStore::Install(std::move(store));
        Veltra::Configs::ConfigSet set = TestSupport::DefaultConfigSet();
        auto core = std::make_shared<Veltra::Configs::CoreConfig>();
        core->MinMaxBatchDelay = {1.0f, 3.0f};
        set.Core = core;
        const TestSupport::DataManagers managers =
            TestSupport::AddDataManagers(std::move(set), 7, "Start");
        region = managers.StartRegion;
        config = managers.Config;
        data = managers.Data;
        meta = &managers.Object->AddComponent<MMeta>();
        offline = &managers.Object->AddComponent<MOfflineIncome>();
        managers.Object->SetActive(true);
    }
    SimulatedClock& Clock() { return static_cast<SimulatedClock&>(runtime.GetClock()); }

    Runtime runtime;
    CRegion* region;
    MConfig* config;
    MData* data;
    MMeta* meta;
    MOfflineIncome* offline;
};

struct OfflineTest : ::testing::Test {
    void TearDown() override { SettingsStore::Install(nullptr); }
    // A store whose last save was a game with 200 coins and "LastSeenUtc" `lastSeen`.
    std::unique_ptr<SnapshotStore> SavedGame(std::optional<std::string> lastSeen) {
        SnapshotStore* first = nullptr;
        { Session s(first, kNow - 100000.0); }
        auto kept = std::make_unique<SnapshotStore>();
        kept->SetString("RegionsData", first->GetString("RegionsData"));
        if (lastSeen) {
            kept->SetString(kLastSeen, *lastSeen);
        }
        SettingsStore::Install(nullptr);
        return kept;
    }
    SnapshotStore* store = nullptr;
};

TEST_F(OfflineTest, TheStoredTimeDecidesWhetherTimeAwayWaitsToBePaid) {
    const struct {
        const char* Name;
        std::optional<std::string> Stored;
        bool Pending;
        double Away;
        size_t Errors;
        size_t Warnings;
    } cases[] = {
        {"no stored time (a first start, an older save)", std::nullopt, false, 0.0, 0, 0},
        {"11 minutes ago", std::to_string(kNow - 660.0), true, 660.0, 0, 0},
        {"exactly the shortest interval ago", std::to_string(kNow - 600.0), true, 600.0, 0, 0},
        {"5 minutes ago", std::to_string(kNow - 300.0), false, 0.0, 0, 0},
        {"an hour ahead: the clock was set back", std::to_string(kNow + 3600.0), false, 0.0, 0, 1},
        {"centuries ahead", "99999999999", false, 0.0, 0, 1},
        {"not a number", "yesterday", false, 0.0, 1, 0},
        {"NaN", "nan", false, 0.0, 1, 0},
        {"infinite", "inf", false, 0.0, 1, 0},
        {"negative", "-5", false, 0.0, 1, 0},
        {"empty", "", false, 0.0, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        auto kept = SavedGame(c.Stored);
        LogCapture log;
        Session s(store, kNow, std::move(kept));
        EXPECT_EQ(s.data->AwayPending(), c.Pending);
        EXPECT_NEAR(s.data->AwaySeconds(), c.Away, 1e-3);
        EXPECT_EQ(log.Count(LogLevel::Error), c.Errors);
        EXPECT_EQ(log.Count(LogLevel::Warning), c.Warnings);
        for (const std::string& error : log.Messages(LogLevel::Error)) {
            EXPECT_NE(error.find("\"LastSeenUtc\""), std::string::npos) << error;
        }
        // The rest of the save is untouched, whatever the stored time.
        EXPECT_EQ(s.data->CSD.Money.Value(), 200.0);
        EXPECT_EQ(s.data->CSD.UnlockedRegions, (std::vector<int32_t>{7}));
        ASSERT_FALSE(store->Flushed.empty());
        const std::string& stored = store->Flushed.back().LastSeen;
        if (c.Pending) {
            EXPECT_EQ(stored, *c.Stored) << "kept until the time away is paid";
        } else {
            EXPECT_NEAR(StoredSeconds(stored), kNow, 1.0) << "replaced by the present time";
        }
    }
}

// The payment and the new time reach storage in one flush; every flush before it keeps the old
// time, so a crash at any point pays the time away once or not yet, never twice.
TEST_F(OfflineTest, TimeAwayIsPaidOnceWithTheNewTimeInTheSameSave) {
    const std::string before = std::to_string(kNow - 900.0);
    Session first(store, kNow, SavedGame(before));
    ASSERT_TRUE(first.data->AwayPending());
    first.Clock().Advance(30.0);
    first.runtime.NotifyApplicationPause(true);  // a save while the card still shows
    first.data->CSD.CanUnlockRegionsCount.SetValue(1);
    const size_t flushesBefore = store->Flushed.size();
    for (const auto& durable : store->Flushed) {
        EXPECT_EQ(durable.LastSeen, before);
        EXPECT_EQ(MoneyIn(durable.Record), 200.0);
    }
    first.data->SettleAway(123.0);
    ASSERT_EQ(store->Flushed.size(), flushesBefore + 1);
    EXPECT_EQ(MoneyIn(store->Flushed.back().Record), 323.0);
    EXPECT_NEAR(StoredSeconds(store->Flushed.back().LastSeen), kNow + 30.0, 1.0);
    EXPECT_FALSE(first.data->AwayPending());
    EXPECT_EQ(first.data->CSD.Experience.Value(), 0.0) << "money only";

    // Saves after the payment store the present time again.
    first.Clock().Advance(60.0);
    first.runtime.NotifyApplicationPause(true);
    EXPECT_NEAR(StoredSeconds(store->Flushed.back().LastSeen), kNow + 90.0, 1.0);
    // Back from the background: a short absence waits for nothing, a long one does.
    first.Clock().Advance(200.0);
    EXPECT_FALSE(first.data->CheckAway());
    first.Clock().Advance(500.0);
    EXPECT_TRUE(first.data->CheckAway());
    EXPECT_NEAR(first.data->AwaySeconds(), 700.0, 1.0);
}

TEST_F(OfflineTest, AQuitBeforeCollectingKeepsTheTimeAwayForTheNextStart) {
    const std::string before = std::to_string(kNow - 900.0);
    {
        Session first(store, kNow, SavedGame(before));
        ASSERT_TRUE(first.data->AwayPending());
    }  // quits without collecting
    EXPECT_EQ(store->Flushed.back().LastSeen, before);
    auto kept = std::make_unique<SnapshotStore>();
    kept->SetString("RegionsData", store->GetString("RegionsData"));
    kept->SetString(kLastSeen, store->GetString(kLastSeen));
    SettingsStore::Install(nullptr);
    Session second(store, kNow + 50.0, std::move(kept));
    EXPECT_TRUE(second.data->AwayPending());
    EXPECT_NEAR(second.data->AwaySeconds(), 950.0, 1e-3);
}

struct IncomeTest : OfflineTest {
    Session s{store, kNow};
    CBuilding& Building(int id, glm::vec3 at) {
        GameObject& go = GameObject::Create("B");
        go.GetTransform().SetPosition(at);
        auto& b = go.AddComponent<CBuilding>();
        b.UniqueID = id;
        b.ParentRegion = s.region;
        b.ConnectionPosition = &GameObject::Create("Connection", &go.GetTransform()).GetTransform();
        return b;
    }
    CRoad& Road(CBuilding& a, CBuilding& b) {
        auto& road = GameObject::Create("Road").AddComponent<CRoad>();
        road.BuildingA = &a;
        road.BuildingB = &b;
        return road;
    }
};

// A road 3 units long: 240 coins, 15 + 240 x 0.04 = 24.6 a trip. Its batches drive 3 less the
// gaps at both ends (2 x (0.1 + 0.3)) at 0.5 a second, 4.4 s, after a pause of 2 s on average.
TEST_F(IncomeTest, ARoadEarnsItsTripMoneyOverTheMeanPauseAndTheDrive) {
    CBuilding& plant = Building(1, {0.0f, 0.0f, 0.0f});
    CBuilding& city = Building(2, {3.0f, 0.0f, 0.0f});
    CRoad& road = Road(plant, city);
    const double perSecond = 24.6 / (2.0 + 4.4);
    EXPECT_NEAR(s.meta->RoadIncomePerSecond(road), perSecond, 1e-4);
    // A delivery to a city of power 3 pays 1 + 0.05 x 2 times as much, and so does the road.
    city.GetGameObject().AddComponent<CCity>().PowerLevel.SetValue(3);
    EXPECT_NEAR(s.meta->RoadIncomePerSecond(road), 1.1 * perSecond, 1e-4);
    // The parallel road beside it is as long, and ends at the plant: paid as power 1.
    CRoad& parallel = Road(city, plant);
    parallel.OffsetRank = 2;
    EXPECT_NEAR(s.meta->NetworkIncomePerSecond(), 2.1 * perSecond, 1e-4);
    // A road that lost a building earns nothing.
    CBuilding& gone = Building(3, {0.0f, 5.0f, 0.0f});
    CRoad& broken = Road(gone, city);
    Object::Destroy(&gone.GetGameObject());
    s.runtime.Step();
    EXPECT_EQ(s.meta->RoadIncomePerSecond(broken), 0.0);
    EXPECT_NEAR(s.meta->NetworkIncomePerSecond(), 2.1 * perSecond, 1e-4);
}

TEST_F(IncomeTest, TimeAwayEarnsPartOfTheIncomeUpToTheCap) {
    Road(Building(1, {0.0f, 0.0f, 0.0f}), Building(2, {3.0f, 0.0f, 0.0f}));
    const double perSecond = s.meta->NetworkIncomePerSecond();
    ASSERT_GT(perSecond, 0.0);
    const struct {
        double Away;
        double Paid;  // seconds paid for
    } cases[] = {{0.0, 0.0},       {599.0, 0.0},      {600.0, 600.0}, {660.0, 660.0},
                 {7200.0, 7200.0}, {18000.0, 7200.0}, {-3600.0, 0.0}, {std::nan(""), 0.0}};
    for (const auto& c : cases) {
        EXPECT_NEAR(s.offline->EarningsFor(c.Away), double{0.3f} * perSecond * c.Paid, 1e-6)
            << c.Away;
    }
}

}  // namespace
