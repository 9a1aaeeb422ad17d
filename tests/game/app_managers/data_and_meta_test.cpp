// The progress record (new game, reload, unreadable text, saves) and the economy formulas.
#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/storage/memory_key_value_store.h"
#include "engine/storage/settings_store.h"
#include "framework/core/managers/managers.h"
#include "game/app_managers/m_config.h"
#include "game/app_managers/m_data.h"
#include "game/app_managers/m_meta.h"
#include "game/components/map_components.h"
#include "tests/support/minimal_managers.h"

namespace {
using namespace Engine;
using namespace Veltra::AppManagers;
using namespace Veltra::Components;
using Brimlet::Core::ManagersCore::Managers;

// Runs the progress and economy managers over an in-memory store and checks the stored text, the
// live values and the logged errors. A Session installs the store, builds the managers and then
// wakes them, which is when the record is loaded or a new game begins; destroying the Session is
// the quit. The store belongs to SettingsStore, so it can still be read after the Session is gone,
// until another store is installed. Tests prepare old records by filling a store before handing it
// to a Session. This text is compared as a whole, so member order and number format count too.
const char* kNewGame =
    "{\"UnlockedRegions\":[7],\"ConstructedRoads\":[],\"UpgradedCities\":{\"_keyValues\":[],"
    "\"_keys\":[],\"_values\":[]},\"Money\":{\"value\":200.0},\"Experience\":{\"value\":0.0},"
    "\"Level\":{\"value\":1},\"CanUnlockRegionsCount\":{\"value\":0},\"ResourceTypesDiscovered\":"
    "{\"_keyValues\":[0,2,1],\"_keys\":[0,2,1],\"_values\":[{\"value\":false},{\"value\":false},"
    "{\"value\":false}]}}";

// A store that counts its flushes, so saves can be seen, and can be made to fail them.
class CountingStore final : public MemoryKeyValueStore {
public:
    // Counts attempts, failed ones included, because the increment comes before the result is
    // decided.
    int Flushes = 0;
    // While set, Flush reports failure and Saving reports false. The entries in memory still
    // change, so a failing store can be read back like a working one.
    bool Failing = false;
    // Real time of each flush while a session's clock runs (the last flush comes after it).
    bool Timed = false;
    std::vector<double> FlushTimes;
    bool Flush() override {
        ++Flushes;
        // UnscaledTime needs a running clock, so times are taken only when a test asks for them.
        if (Timed) {
            FlushTimes.push_back(Time::UnscaledTime());
        }
        return !Failing;
    }
    bool Saving() const override { return !Failing; }
};

// One run of the game's managers over a store that outlives it.
struct Session {
    // Builds one run of the game. With no store given it makes an empty one, which leads to a new
    // game. beforeStart is called when the components exist but have not woken, the last moment to
    // shape the map or configuration they will see.
    explicit Session(CountingStore*& storeOut, std::unique_ptr<CountingStore> store = nullptr,
                     const std::function<void(Session&)>& beforeStart = {}) {
        if (!store) {
            store = std::make_unique<CountingStore>();
        }
        // The raw pointer has to be taken before the move, which hands ownership to SettingsStore.
        storeOut = store.get();
        SettingsStore::Install(std::move(store));
        const TestSupport::DataManagers managers =
            TestSupport::AddDataManagers(TestSupport::DefaultConfigSet(), 7, "Start");
        region = managers.StartRegion;
        config = managers.Config;
        data = managers.Data;
        meta = &managers.Object->AddComponent<MMeta>();
        if (beforeStart) {
            beforeStart(*this);
        }
        // Waking comes last, so that each manager finds the others, the installed store and the
        // changes made by beforeStart.
        managers.Object->SetActive(true);
    }
    // The pointers below refer to objects living in this runtime and own nothing; they are not
    // valid once the Session is gone.
    Runtime runtime;
    CRegion* region;
    MConfig* config;
    MData* data;
    MMeta* meta;
};

// True when some error contains `part`.
bool ErrorMentions(const LogCapture& log, std::string_view part) {
    for (const std::string& m : log.Messages(LogLevel::Error)) {
        if (m.find(part) != std::string::npos) {
            return true;
        }
    }
    return false;
}

struct DataTest : ::testing::Test {
    // A Session local to the test body has already quit by now, so its last save still reached its
    // store. Removing the store keeps entries from leaking into the next test.
    void TearDown() override { SettingsStore::Install(nullptr); }
    // Set by the Session constructor and owned by SettingsStore. It points to the newest store
    // only until the next Install, so anything needed from the old one must be copied first.
    CountingStore* store = nullptr;
};

TEST_F(DataTest, NewGameWritesTheStartRecordAndUnlocksTheStartRegion) {
    Session s(store);
    ASSERT_EQ(Managers::Resolve<MData>(), s.data);
    EXPECT_EQ(store->GetString("RegionsData"), kNewGame);
    EXPECT_EQ(s.region->CurrentState.Value(), AreaState::Unlocked);
    // The fallback -1 tells a stored 1 from a missing key.
    EXPECT_EQ(store->GetInt("SoundEnabled", -1), 1);
    EXPECT_GE(store->Flushes, 1);
}

TEST_F(DataTest, SecondStartReadsTheRecordBackUnchanged) {
    auto kept = std::make_unique<CountingStore>();
    kept->SetString("RegionsData", kNewGame);
    kept->SetString("RegionsData", std::string(kNewGame).replace(
                                       std::string(kNewGame).find("200.0"), 5, "1234.5"));
    Session s(store, std::move(kept));
    // A new game would hold 200, so 1234.5 shows that the record was read.
    EXPECT_EQ(s.data->CSD.Money.Value(), 1234.5);
    EXPECT_EQ(s.data->CSD.UnlockedRegions, (std::vector<int32_t>{7}));
    // Not a new game: the start region is left as the map systems set it.
    EXPECT_EQ(s.region->CurrentState.Value(), AreaState::Hidden);
    // Saving straight after loading must write the same amount, so a read and write cycle does not
    // alter it.
    s.data->SaveCSD();
    EXPECT_NE(store->GetString("RegionsData").find("{\"value\":1234.5}"), std::string::npos);
}

TEST_F(DataTest, UnreadableRecordIsKeptAsideAndANewGameStarts) {
    auto kept = std::make_unique<CountingStore>();
    // The text breaks off inside an array, so it cannot be parsed.
    kept->SetString("RegionsData", "{\"UnlockedRegions\":[1,");
    // The first name for a copy is taken, so the new copy has to go under .2 and leave this one
    // alone.
    kept->SetString("RegionsData.Unreadable", "an older one");
    LogCapture log;
    Session s(store, std::move(kept));
    ASSERT_EQ(Managers::Resolve<MData>(), s.data);  // the game does not get stuck
    EXPECT_EQ(store->GetString("RegionsData"), kNewGame);
    EXPECT_EQ(store->GetString("RegionsData.Unreadable"), "an older one");
    EXPECT_EQ(store->GetString("RegionsData.Unreadable.2"), "{\"UnlockedRegions\":[1,");
    const auto errors = log.Messages(LogLevel::Error);
    // One bad record gives one message, and that message names the key under which the copy can be
    // found.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("kept under \"RegionsData.Unreadable.2\""), std::string::npos)
        << errors[0];
}

TEST_F(DataTest, ProgressIsSavedAtQuitInTheBackgroundAndWhenItsSceneGoes) {
    auto session = std::make_unique<Session>(store);
    auto& csd = session->data->CSD;
    csd.ConstructedRoads.emplace_back(800, 790, ResourceType::Food);
    csd.Money.SetValue(50.0);
    EXPECT_EQ(store->GetString("RegionsData"), kNewGame);  // nothing saved on those changes

    session->runtime.NotifyApplicationPause(true);
    // The road added above shows up only now, with Food written as the number 2.
    EXPECT_NE(store->GetString("RegionsData")
                  .find("{\"BuildingA\":800,\"BuildingB\":790,"
                        "\"Type\":2}"),
              std::string::npos);
    csd.Money.SetValue(75.0);
    session.reset();  // quitting
    EXPECT_NE(store->GetString("RegionsData").find("{\"value\":75.0}"), std::string::npos);

    // A change of scene (into a round and back) unloads the manager with its scene; the next
    // scene's manager reads the store.
    auto kept = std::make_unique<CountingStore>();
    // Read from the old store before the next Session installs its own, which replaces it.
    kept->SetString("RegionsData", store->GetString("RegionsData"));
    session = std::make_unique<Session>(store, std::move(kept));
    ASSERT_EQ(session->data->CSD.Money.Value(), 75.0);
    session->data->CSD.Money.SetValue(120.0);
    // Deactivating the manager's object stands in for the scene being unloaded; the save must
    // happen without the whole runtime ending.
    session->data->GetGameObject().SetActive(false);
    EXPECT_NE(store->GetString("RegionsData").find("{\"value\":120.0}"), std::string::npos);
}

TEST_F(DataTest, UnlockCreditChangesSaveAndResetRemovesEverything) {
    Session s(store);
    // Starting the new game has already flushed, so later flushes are counted from here.
    const int flushes = store->Flushes;
    s.data->CSD.CanUnlockRegionsCount.SetValue(1);
    // Unlike money or roads, a change of the unlock credits saves at once, and with a single
    // flush.
    EXPECT_EQ(store->Flushes, flushes + 1);
    EXPECT_NE(store->GetString("RegionsData").find("\"CanUnlockRegionsCount\":{\"value\":1}"),
              std::string::npos);
    s.data->ResetData();
    // The whole store must be empty, settings such as SoundEnabled included, not just the progress
    // record.
    EXPECT_TRUE(store->Entries().empty());
}

// A save that fails is tried again after 1, 2, 4, ... seconds, at most a minute apart, until one
// works; then the retries stop, and the record saved holds the progress made meanwhile.
TEST_F(DataTest, AFailedSaveIsRetriedOnABackoffUntilOneWorks) {
    Session s(store);
    // Set after the Session has started, so the start's own saves succeed and no retry is pending
    // yet.
    store->Failing = true;
    store->Timed = true;
    const double start = Time::UnscaledTime();
    s.data->CSD.CanUnlockRegionsCount.SetValue(1);
    // 200 seconds at 60 frames each. The waits 1 + 2 + 4 + 8 + 16 + 32 + 60 + 60 add up to 183, so
    // all eight fit in.
    s.runtime.RunFrames(60 * 200);
    std::vector<double> gaps;
    for (size_t i = 1; i < store->FlushTimes.size(); ++i) {
        gaps.push_back(store->FlushTimes[i] - store->FlushTimes[i - 1]);
    }
    ASSERT_GE(gaps.size(), 8u);
    // The first attempt comes with the change itself, not after a delay.
    EXPECT_NEAR(store->FlushTimes[0], start, 0.02);
    const double expected[] = {1, 2, 4, 8, 16, 32, 60, 60};
    for (size_t i = 0; i < std::size(expected); ++i) {
        // A retry can only happen on a frame, so each gap may be off by a few frames' time.
        EXPECT_NEAR(gaps[i], expected[i], 0.05) << "retry " << i + 1;
    }

    // A change of money does not save by itself, so 4321 can reach the store only through a retry.
    s.data->CSD.Money.SetValue(4321.0);
    store->Failing = false;
    // Retries are at most 60 seconds apart, so 61 seconds are sure to hold one.
    s.runtime.RunFrames(60 * 61);
    const size_t afterRecovery = store->FlushTimes.size();
    EXPECT_NE(store->GetString("RegionsData").find("{\"value\":4321.0}"), std::string::npos);
    s.runtime.RunFrames(60 * 200);
    // Another 200 seconds without a flush show that the success ended the retries.
    EXPECT_EQ(store->FlushTimes.size(), afterRecovery);
    // The Session quits at the end of this test and flushes once more, when its clock no longer
    // runs.
    store->Timed = false;
}

// A store that could not be written from the start (read, but not writable yet) is saved to
// as soon as it can be, with no save of the game's own needed to start it.
TEST_F(DataTest, AStoreNotSavingFromTheStartIsSavedToOnceItCanBe) {
    auto kept = std::make_unique<CountingStore>();
    kept->SetString("RegionsData", kNewGame);
    // Set before the Session exists, so the manager finds a store that cannot save from its first
    // moment.
    kept->Failing = true;
    Session s(store, std::move(kept));
    s.runtime.RunFrames(60 * 10);
    EXPECT_GE(store->Flushes, 3);
    store->Failing = false;
    s.data->CSD.Money.SetValue(77.0);
    // With waits of 1, 2, 4 and 8 seconds a try falls due about 15 seconds in, which lies between
    // the 10 seconds already run and the 30 reached here.
    s.runtime.RunFrames(60 * 20);
    EXPECT_NE(store->GetString("RegionsData").find("{\"value\":77.0}"), std::string::npos);
}

// Unreadable records keep at most three copies, the newest ones, and none too long to keep.
TEST_F(DataTest, KeptCopiesOfUnreadableRecordsAreBoundedNewestFirst) {
    auto kept = std::make_unique<CountingStore>();
    kept->SetString("RegionsData.Unreadable", "first");
    kept->SetString("RegionsData.Unreadable.2", "second");
    kept->SetString("RegionsData.Unreadable.3", "third");
    // The ending is not a number, so this key is neither counted as a copy nor removed with them.
    kept->SetString("RegionsData.Unreadable.x", "not a copy");
    kept->SetString("RegionsData", "{\"UnlockedRegions\":[1,");
    {
        // Created before the Session, because the messages are logged while the managers wake.
        LogCapture log;
        Session s(store, std::move(kept));
        // The new copy takes the number after the highest one in use. With copies 1 to 3 present
        // it becomes .4, and the oldest, the one without a number, makes room.
        EXPECT_TRUE(ErrorMentions(log, "kept under \"RegionsData.Unreadable.4\""));
        EXPECT_TRUE(ErrorMentions(log, "give way (\"RegionsData.Unreadable\")"));
    }
    EXPECT_FALSE(store->HasKey("RegionsData.Unreadable"));
    EXPECT_EQ(store->GetString("RegionsData.Unreadable.2"), "second");
    EXPECT_EQ(store->GetString("RegionsData.Unreadable.4"), "{\"UnlockedRegions\":[1,");
    EXPECT_EQ(store->GetString("RegionsData.Unreadable.x"), "not a copy");

    // Copies together stay within the byte bound: a long one pushes out all older ones, and one
    // longer than the bound is not kept at all.
    const struct {
        size_t Length;
        bool Kept;
        // Both cases expect one copy for different reasons. The first text leaves 10 bytes, too
        // few for the 22-byte copy before it, so only the new text stays. The second text is
        // refused, so the copy from the first case remains.
        size_t CopiesAfter;
    } cases[] = {{MData::kMaxKeptBytes - 10, true, 1}, {MData::kMaxKeptBytes + 1, false, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Length);
        auto next = std::make_unique<CountingStore>();
        // Each case goes on from the entries the previous one left, so the order of the cases
        // matters. They are copied before the next Session replaces the store.
        for (const StoredEntry& e : store->Entries()) {
            next->Set(e.Key, e.Value);
        }
        // An opening brace and then spaces is unreadable at any length; one brace plus Length - 1
        // spaces makes exactly Length bytes.
        const std::string text = "{" + std::string(c.Length - 1, ' ');
        next->SetString("RegionsData", text);
        LogCapture log;
        Session s(store, std::move(next));
        size_t copies = 0;
        bool found = false;
        for (const StoredEntry& e : store->Entries()) {
            if (e.Key.starts_with("RegionsData.Unreadable") &&
                e.Key != "RegionsData.Unreadable.x") {
                ++copies;
                // Comparing the whole value shows that the copy was not shortened to fit.
                found = found || e.Value == StoredValue(text);
            }
        }
        EXPECT_EQ(found, c.Kept);
        EXPECT_EQ(copies, c.CopiesAfter);
        if (!c.Kept) {
            EXPECT_TRUE(ErrorMentions(log, "too long to keep"));
        }
    }
}

// A text the reader refuses with something other than its own error, a record the map cannot
// hold: each is kept aside, and neither the new game nor the quit save loses it.
TEST_F(DataTest, ARecordThatFailsToLoadIsKeptAndNeverOverwrittenUnread) {
    const std::string tooLarge =
        std::string(kNewGame).replace(std::string(kNewGame).find("200.0"), 5, "1e400");
    auto kept = std::make_unique<CountingStore>();
    kept->SetString("RegionsData", tooLarge);
    {
        LogCapture log;
        Session s(store, std::move(kept));
        // The manager must still register, or the game could not go on after a bad record.
        ASSERT_EQ(Managers::Resolve<MData>(), s.data);
        EXPECT_EQ(log.Count(LogLevel::Error), 1u);
    }  // the quit save
    EXPECT_EQ(store->GetString("RegionsData.Unreadable"), tooLarge);
    // The main key holds the new game after quitting, while the old text stays untouched under its
    // own key.
    EXPECT_NE(store->GetString("RegionsData").find("\"UnlockedRegions\":[7]"), std::string::npos);
}

TEST_F(DataTest, AfterResetNothingIsWrittenBackAtQuitOrInTheBackground) {
    auto session = std::make_unique<Session>(store);
    session->data->CSD.Money.SetValue(999.0);
    session->data->ResetData();
    EXPECT_TRUE(store->Entries().empty());
    // From here on each usual cause of a save is tried in turn: a bound setting, the unlock
    // credits, going to the background and quitting. None may bring an entry back.
    session->data->TutorialStagesCompleted.SetValue(3);  // a binding would write it back
    session->data->CSD.CanUnlockRegionsCount.SetValue(2);
    session->runtime.NotifyApplicationPause(true);
    session.reset();
    EXPECT_TRUE(store->Entries().empty());
}

// JSON has no infinity or NaN: such a value is refused at the write with its member named,
// and the stored progress stays as it was (before, it was stored as 0).
TEST_F(DataTest, NonFiniteMoneyOrExperienceIsRefusedAndTheStoredRecordKept) {
    Session s(store);
    const struct {
        const char* Member;
        // A lambda without captures converts to a plain function pointer, so each case can carry
        // its own way of spoiling the data.
        void (*Spoil)(MData&);
    } cases[] = {
        {"Money.value",
         [](MData& d) { d.CSD.Money.SetValue(std::numeric_limits<double>::infinity()); }},
        {"Experience.value",
         [](MData& d) { d.CSD.Experience.SetValue(std::numeric_limits<double>::quiet_NaN()); }},
    };
    for (const auto& c : cases) {
        // Both values are put back in every round. Otherwise the infinity left by the first case
        // would also stop the good save of the second.
        s.data->CSD.Money.SetValue(50.0);  // not 0, which is what used to be stored
        s.data->CSD.Experience.SetValue(7.0);
        s.data->SaveCSD();
        // Taken after a save that worked, so the comparison below is against real progress and not
        // the start record.
        const std::string before = store->GetString("RegionsData");
        LogCapture log;
        c.Spoil(*s.data);
        s.data->SaveCSD();
        EXPECT_EQ(store->GetString("RegionsData"), before) << c.Member;
        EXPECT_TRUE(ErrorMentions(
            log, std::string("member \"") + c.Member + "\": expected a finite number"))
            << c.Member;
    }
}

TEST_F(DataTest, WithoutAStartRegionNothingIsStored) {
    // Session always supplies a start region, so this test installs the store and builds the
    // managers by hand.
    SettingsStore::Install(std::make_unique<CountingStore>());
    // The cast is valid because the store installed just above is a CountingStore.
    auto* empty = static_cast<CountingStore*>(&SettingsStore::Get());
    Runtime runtime;
    const Veltra::Configs::ConfigSet set = TestSupport::DefaultConfigSet();
    LogCapture log;
    {
        GameObject& managers = GameObject::Create("Managers");
        // Inactive while components are added, so MData does not wake before MConfig is in place.
        managers.SetActive(false);
        managers.AddComponent<MConfig>(set);
        managers.AddComponent<MData>();
        managers.SetActive(true);
        runtime.RunFrames(2);
        // The manager stays unregistered, and since no game was begun there is no record to write.
        EXPECT_EQ(Managers::Resolve<MData>(), nullptr);
    }
    EXPECT_TRUE(empty->Entries().empty());
    EXPECT_TRUE(ErrorMentions(log, "the map has no start region"));
}

// Stored values outside their ranges, checked against a small map: regions 7 and 8, buildings
// 1 (a city in 7) and 2 (a resource building in 8).
struct RecordRangeTest : DataTest {
    // Only sets the record aside for the next Start(), which moves it away. Each Start() therefore
    // needs its own Prepare(); without one the Session would get an empty store and begin a new
    // game.
    void Prepare(const std::string& text) {
        auto kept = std::make_unique<CountingStore>();
        kept->SetString("RegionsData", text);
        pending = std::move(kept);
    }
    // Builds the small map inside beforeStart, because the record is checked against the map while
    // the managers wake. Region 7 comes from the Session itself.
    void Start() {
        session = std::make_unique<Session>(store, std::move(pending), [](Session& s) {
            auto& continent = GameObject::Create("Continent").AddComponent<CContinent>();
            CRegion& other = GameObject::Create("R8").AddComponent<CRegion>();
            other.UniqueID = 8;
            // Region 8 is tied to the map as a neighbour of the start region.
            s.region->NeighbourRegions.push_back(&other);
            auto& city = GameObject::Create("City").AddComponent<CBuilding>();
            city.UniqueID = 1;
            city.Type = BuildingType::City;
            city.ParentRegion = s.region;
            auto& plant = GameObject::Create("Plant").AddComponent<CBuilding>();
            plant.UniqueID = 2;
            plant.Type = BuildingType::Resource;
            plant.ParentRegion = &other;
            // The ids in a record are matched against this table, so a building left out of it
            // would count as not on the map.
            continent.BuildingsById.InsertOrAssign(1, &city);
            continent.BuildingsById.InsertOrAssign(2, &plant);
            s.config->StartContinent = &continent;
        });
    }
    std::unique_ptr<CountingStore> pending;
    std::unique_ptr<Session> session;
};

TEST_F(RecordRangeTest, OutOfRangeValuesAreClampedOrLeftOutWithTheMemberNamed) {
    Prepare(
        "{\"UnlockedRegions\":[7,99,7],\"ConstructedRoads\":[{\"BuildingA\":2,\"BuildingB\":1,"
        "\"Type\":1},{\"BuildingA\":2,\"BuildingB\":55,\"Type\":1},{\"BuildingA\":2,"
        "\"BuildingB\":1,\"Type\":9}],\"UpgradedCities\":{\"_keys\":[1,2],\"_values\":[-4,3]},"
        "\"Money\":{\"value\":-50},\"Experience\":{\"value\":12},\"Level\":{\"value\":3},"
        "\"CanUnlockRegionsCount\":{\"value\":2147483647},\"ResourceTypesDiscovered\":{\"_keys\":"
        "[0,17],\"_values\":[{\"value\":true},{\"value\":true}]}}");
    LogCapture log;
    Start();
    const auto& csd = session->data->CSD;
    // Numbers are pulled to the nearest allowed value, so -50 becomes 0, while values already in
    // range, such as 12 and level 3, stay as stored.
    EXPECT_EQ(csd.Money.Value(), 0.0);
    EXPECT_EQ(csd.Experience.Value(), 12.0);
    EXPECT_EQ(csd.Level.Value(), 3);
    EXPECT_EQ(csd.CanUnlockRegionsCount.Value(), 2);  // the map has two regions
    // From 7, 99, 7 the unknown region and the repeat are dropped, which leaves one 7.
    EXPECT_EQ(csd.UnlockedRegions, (std::vector<int32_t>{7}));
    // Of three roads only the first stays: the second names building 55, which the map lacks, and
    // the third has resource type 9.
    ASSERT_EQ(csd.ConstructedRoads.size(), 1u);
    EXPECT_EQ(csd.ConstructedRoads[0].BuildingB, 1);
    ASSERT_EQ(csd.UpgradedCities.Size(), 1u);
    // City 1 keeps its entry with -4 raised to 0. Building 2 is a resource building and not a
    // city, so its entry is dropped entirely.
    EXPECT_EQ(*csd.UpgradedCities.TryGet(1), 0);
    EXPECT_EQ(csd.ResourceTypesDiscovered.Size(), 1u);
    // Each entry holds the member and the stored value or id, so a message can be traced back to
    // one place in the record.
    const char* named[] = {"Money -50",
                           "CanUnlockRegionsCount 2147483647",
                           "UnlockedRegions names region 99",
                           "UnlockedRegions names region 7 twice",
                           "between buildings the map does not have",
                           "of resource type 9",
                           "UpgradedCities gives city 1 the power level -4",
                           "UpgradedCities names city 2",
                           "ResourceTypesDiscovered names resource type 17"};
    for (const char* text : named) {
        EXPECT_TRUE(ErrorMentions(log, text)) << text;
    }
    // The credits saved at once are the clamped ones; a level-up cannot overflow them.
    EXPECT_NE(store->GetString("RegionsData").find("\"CanUnlockRegionsCount\":{\"value\":2}"),
              std::string::npos);
}

// Records the game could never be played from: each is repaired, with the member named.
TEST_F(RecordRangeTest, ARecordThatCouldNotBePlayedIsRepairedWithAMessage) {
    // Where Level is 2 it also shows that the record was used, since a new game would start at
    // level 1. Start region 7 is put in front of the regions already there, and a road to itself
    // is dropped while the good road after it stays.
    const struct {
        const char* Name;
        const char* Text;
        const char* Message;
        std::vector<int32_t> Regions;
        size_t Roads;
        int Level;
    } cases[] = {
        {"no unlocked region",
         R"({"UnlockedRegions":[],"Level":{"value":2}})",
         "does not name the start region 7; it is unlocked again",
         {7},
         0,
         2},
        {"only a region the map lacks",
         R"({"UnlockedRegions":[99],"Level":{"value":2}})",
         "does not name the start region 7",
         {7},
         0,
         2},
        {"start region missing",
         R"({"UnlockedRegions":[8],"Level":{"value":2}})",
         "does not name the start region 7",
         {7, 8},
         0,
         2},
        {"road to itself",
         R"({"UnlockedRegions":[7],"ConstructedRoads":[{"BuildingA":1,"BuildingB":1,"Type":0},)"
         R"({"BuildingA":2,"BuildingB":1,"Type":0}],"Level":{"value":2}})",
         "a road 1 to 1, from a building to itself",
         {7},
         1,
         2},
        {"level 0",
         R"({"UnlockedRegions":[7],"Level":{"value":0}})",
         "Level 0 is outside 1 to",
         {7},
         0,
         1},
        {"negative level",
         R"({"UnlockedRegions":[7],"Level":{"value":-2147483648}})",
         "Level -2147483648 is outside 1 to",
         {7},
         0,
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Prepare(c.Text);
        LogCapture log;
        // The old run must quit before Start() installs the next store. Otherwise its quit save
        // could land in the new one.
        session.reset();
        Start();
        const auto& csd = session->data->CSD;
        EXPECT_TRUE(ErrorMentions(log, c.Message));
        EXPECT_EQ(csd.UnlockedRegions, c.Regions);
        EXPECT_EQ(csd.ConstructedRoads.size(), c.Roads);
        EXPECT_EQ(csd.Level.Value(), c.Level);
        // A repaired record is not an unreadable one, so no copy is set aside.
        EXPECT_FALSE(store->HasKey("RegionsData.Unreadable"));
    }
}

TEST_F(RecordRangeTest, ARecordWithMoreRoadsThanTheMapHoldsIsRefusedAndKept) {
    std::string roads;
    for (int i = 0; i < 7; ++i) {  // two buildings: at most 2 * 1 * 3 = 6 roads
        roads += std::string(i ? "," : "") + "{\"BuildingA\":2,\"BuildingB\":1,\"Type\":0}";
    }
    // Seven roads are one more than the six that two buildings and three resource types allow,
    // though each of them names existing buildings.
    const std::string text = "{\"UnlockedRegions\":[7],\"ConstructedRoads\":[" + roads + "]}";
    Prepare(text);
    LogCapture log;
    Start();
    // The record is refused as a whole, not cut down to six roads, so the full text is kept.
    EXPECT_EQ(store->GetString("RegionsData.Unreadable"), text);
    EXPECT_TRUE(ErrorMentions(log, "ConstructedRoads holds 7 roads"));
    EXPECT_TRUE(session->data->CSD.ConstructedRoads.empty());

    // Trailing spaces are valid JSON, so only the length can be the reason for this message.
    Prepare(text + std::string(20000, ' '));  // refused by its length, before parsing
    LogCapture second;
    session.reset();
    Start();
    EXPECT_TRUE(ErrorMentions(second, "bytes long, more than this map can need"));
}

struct MetaTest : DataTest {
    // The base class is built first, so store already holds its null when this constructor fills
    // it in. Each test starts from a new game with money 200 and level 1.
    Session s{store};
    // Places a building at a point and ties it to a region, the two things that the distance and
    // cost formulas are given here.
    CBuilding& Building(glm::vec3 at, CRegion* region) {
        GameObject& go = GameObject::Create("B");
        go.GetTransform().SetPosition(at);
        auto& b = go.AddComponent<CBuilding>();
        b.ParentRegion = region;
        return b;
    }
};

TEST_F(MetaTest, WorkedExamplesOfTheDefaultConfiguration) {
    ASSERT_EQ(Managers::Resolve<MMeta>(), s.meta);
    CRegion& level2 = GameObject::Create("R2").AddComponent<CRegion>();
    level2.UnlockedAtLevel = 2;
    CBuilding& a = Building({0, 0, 0}, s.region);
    CBuilding& b = Building({1.5f, 2.0f, 0}, s.region);  // 2.5 apart
    // Also 2.5 away from a, just as b is, so the rise in road cost from 200 to 800 comes from its
    // region and not from the distance.
    CBuilding& far = Building({0, 2.5f, 0}, &level2);
    EXPECT_DOUBLE_EQ(s.meta->CalculateRoadCost(a, b), 200.0);
    // The multiplier is a float, widened: 23 up to its rounding.
    EXPECT_NEAR(s.meta->CalculateTripMoney(a, b), 23.0, 1e-5);
    EXPECT_DOUBLE_EQ(s.meta->CalculateRoadCost(a, far), 8.0 * 100.0);  // exponent 3
    EXPECT_DOUBLE_EQ(s.meta->CalculateAreaUnlockCost(1), 300.0);
    EXPECT_DOUBLE_EQ(s.meta->CalculateAreaUnlockCost(3), 1200.0);
    CCity& city = a.GetGameObject().AddComponent<CCity>();
    EXPECT_DOUBLE_EQ(s.meta->CalculateCityUpgradeCost(a, city), 300.0);
    // The steps between thresholds double, 3700 and then 7400. All the thresholds in these tests
    // fit 1850 * 2^level - 1400, for example 1850 * 8 - 1400 = 13400 at level 3.
    const std::pair<int, double> levels[] = {{1, 2300.0}, {2, 6000.0}, {3, 13400.0}};
    for (const auto& [level, exp] : levels) {
        EXPECT_DOUBLE_EQ(s.meta->CalculateExpToLevel(level), exp) << level;
    }
}

TEST_F(MetaTest, LevelUpOnlyAboveTheThresholdAndOneLevelPerAddition) {
    auto& csd = s.data->CSD;
    EXPECT_DOUBLE_EQ(s.meta->ExpToNextLvl, 2300.0);
    // Money and experience both grow by 2300, so the money becomes 200 + 2300 = 2500. The
    // comparison with the threshold is strict, so reaching it is not enough.
    s.meta->AddIncomeWithExpRaw(2300.0);  // exactly the threshold: no level-up
    EXPECT_EQ(csd.Level.Value(), 1);
    EXPECT_DOUBLE_EQ(csd.Money.Value(), 2500.0);
    // 2300.5 is above 2300, so this small step raises the level and sets the experience to 0
    // instead of carrying 0.5 over.
    s.meta->AddExpRaw(0.5);
    EXPECT_EQ(csd.Level.Value(), 2);
    EXPECT_DOUBLE_EQ(csd.Experience.Value(), 0.0);  // surplus discarded
    EXPECT_DOUBLE_EQ(s.meta->ExpToNextLvl, 6000.0);
    // This passes the thresholds of level 2 (6000) and level 3 (13400), yet a single addition
    // checks only the current one.
    s.meta->AddExpRaw(100000.0);  // far past several thresholds: still one level
    EXPECT_EQ(csd.Level.Value(), 3);
}

TEST_F(MetaTest, ALevelSetFromOutsideTheLevelUpBringsItsOwnThreshold) {
    auto& csd = s.data->CSD;
    int announced = 0;
    Engine::Subscription sub = s.meta->ExpToNextLvlChanged.Subscribe([&] { ++announced; });
    // The developer page and a won round write the level directly.
    const std::pair<int, double> levels[] = {{3, 13400.0}, {0, 450.0}, {7, 235400.0}, {2, 6000.0}};
    for (const auto& [level, threshold] : levels) {
        const int before = announced;
        csd.Level = level;
        EXPECT_DOUBLE_EQ(s.meta->ExpToNextLvl, threshold) << level;
        // Exactly one announcement for each write; a second would make listeners update twice.
        EXPECT_EQ(announced, before + 1) << level;
    }
    // Level 2's threshold decides the next level-up, not level 1's 2300.
    s.meta->AddExpRaw(5000.0);
    EXPECT_EQ(csd.Level.Value(), 2);
    s.meta->AddExpRaw(1001.0);
    EXPECT_EQ(csd.Level.Value(), 3);
    EXPECT_DOUBLE_EQ(s.meta->ExpToNextLvl, 13400.0);
}

TEST_F(MetaTest, BatchDelayStaysInItsRange) {
    auto& core = const_cast<Veltra::Configs::CoreConfig&>(s.config->Core());
    // The range changes after the managers have started, so it takes effect only if
    // GetCarSendDelay reads the configuration when called.
    core.MinMaxBatchDelay = {1.0f, 1.5f};
    // The delay is drawn anew on each call, so many draws are checked, and both ends of the range
    // are allowed.
    for (int i = 0; i < 500; ++i) {
        const float d = s.meta->GetCarSendDelay();
        EXPECT_GE(d, 1.0f);
        EXPECT_LE(d, 1.5f);
    }
}

}  // namespace
