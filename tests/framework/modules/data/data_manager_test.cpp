// Settings binding: typed reads with defaults, stored forms, bindings and their flushes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/storage/memory_key_value_store.h"
#include "engine/storage/settings_store.h"
#include "framework/modules/data/data_manager_records.h"

namespace Veltra::AppManagers {

// Night is 3 rather than 1, so a stored value that held the enumerator's position instead of its
// number would fail the checks below.
enum class Scheme : int32_t { Day = 0, Night = 3 };

// The field list gives the record its JSON names and their order, so Profile{12, "ada"} is stored
// with Coins before Name.
struct Profile {
    int32_t Coins = 0;
    std::string Name;
    static constexpr auto JsonFields() {
        return std::make_tuple(Engine::Json::Field("Coins", &Profile::Coins),
                               Engine::Json::Field("Name", &Profile::Name));
    }
};

// The using lines re-declare the inherited typed reads and writes as public, so tests can call
// them directly on the component.
class MSettings : public Brimlet::Modules::Data::DataManager<MSettings> {
public:
    Engine::ObservableValue<bool> Sound;
    Engine::ObservableValue<int> Stage;
    Engine::ObservableValue<Scheme> Colors;
    // Read only when ManagerInitialization runs. Adding the component binds at once, so changing
    // this on the reference from Place takes effect only at the next binding.
    bool SaveStage = true;

    using DataManager::GetDateTimeFromPrefs;
    using DataManager::GetSerializedFromPrefs;
    using DataManager::SetDateTimeToPrefs;
    using DataManager::SetSerializableToPrefs;

protected:
    // Each call ties one observable to one key: a stored value is loaded, otherwise the given
    // default is used and written. The last argument decides whether writes are also flushed; here
    // only Stage asks for that. Nothing is awaited, so the three bindings are made in one go.
    Engine::Task<> ManagerInitialization() override {
        BindBoolRP(Sound, "SoundEnabled", true, false);
        BindIntRP(Stage, "TutorialStagesCompleted", 0, SaveStage);
        BindEnumRP(Colors, "Scheme", Scheme::Day, false);
        co_return;
    }
};

}  // namespace Veltra::AppManagers

namespace {
using namespace Engine;
using Brimlet::Modules::Data::DateTime;
using Brimlet::Modules::Data::DateTimeKind;
using Veltra::AppManagers::MSettings;
using Veltra::AppManagers::Profile;
using Veltra::AppManagers::Scheme;

// Stands in for the real storage and counts the traffic, so a test can tell a write from a flush
// and notice when neither happened.
class CountingStore final : public MemoryKeyValueStore {
public:
    int Flushes = 0;
    // Counts before forwarding, so a write of an unchanged value would show up too, although the
    // stored content stays the same.
    void Set(std::string_view key, StoredValue value) override {
        ++Writes;
        MemoryKeyValueStore::Set(key, std::move(value));
    }
    bool Flush() override {
        ++Flushes;
        return true;
    }
    // Binding writes defaults as well, so tests compare this with an earlier reading and not with
    // a fixed total.
    int Writes = 0;
};

struct DataManagerTest : ::testing::Test {
    void SetUp() override {
        auto store = std::make_unique<CountingStore>();
        // The raw pointer must be taken before the move, because the unique_ptr is empty
        // afterwards. It lets tests seed and inspect the store that the bindings use.
        counting = store.get();
        SettingsStore::Install(std::move(store));
    }
    // Runs before the fixture's members are destroyed, so runtime is torn down with the counting
    // store already uninstalled.
    void TearDown() override { SettingsStore::Install(nullptr); }
    // Binds during the call, so a test that wants stored values to be found must write them before
    // calling this.
    MSettings& Place() { return GameObject::Create("Data").AddComponent<MSettings>(); }

    Runtime runtime;
    CountingStore* counting = nullptr;
};

TEST_F(DataManagerTest, BindingStoresTheDefaultAtOnceInItsStoredForm) {
    MSettings& data = Place();
    EXPECT_TRUE(data.Sound.Value());
    // The fallback of -1 tells a missing key from a stored 0, which matters most for Scheme::Day
    // on the next line.
    EXPECT_EQ(counting->GetInt("SoundEnabled", -1), 1);  // booleans as 1/0
    EXPECT_EQ(counting->GetInt("Scheme", -1), 0);        // enumerations as numbers
    data.Colors.SetValue(Scheme::Night);
    EXPECT_EQ(counting->GetInt("Scheme", -1), 3);
    data.Sound.SetValue(false);
    EXPECT_EQ(counting->GetInt("SoundEnabled", -1), 0);
}

// Seeds the store before the component exists. The 7 shows that a boolean read tests for non-zero
// and does not compare with 1.
TEST_F(DataManagerTest, StoredValuesWinOverDefaultsAndNonZeroReadsAsTrue) {
    counting->SetInt("SoundEnabled", 7);
    counting->SetInt("TutorialStagesCompleted", 2);
    counting->SetInt("Scheme", 3);
    MSettings& data = Place();
    EXPECT_TRUE(data.Sound.Value());
    EXPECT_EQ(data.Stage.Value(), 2);
    EXPECT_EQ(data.Colors.Value(), Scheme::Night);
}

TEST_F(DataManagerTest, SaveOnChangeFlushesAtBindingAndOnEveryRealChange) {
    MSettings& data = Place();
    // Three bindings but one flush: only Stage was bound with saving on. The changes to 1 and to 2
    // then add one each, which makes 3.
    EXPECT_EQ(counting->Flushes, 1);
    data.Stage.SetValue(1);
    data.Stage.SetValue(1);  // equal: nothing written, nothing flushed
    data.Stage.SetValue(2);
    EXPECT_EQ(counting->Flushes, 3);
    const int writes = counting->Writes;
    data.Sound.SetValue(false);  // bound without saving
    EXPECT_EQ(counting->Flushes, 3);
    EXPECT_EQ(counting->Writes, writes + 1);
}

TEST_F(DataManagerTest, DisablingEndsTheBindingsAndReEnablingBindsAgain) {
    MSettings& data = Place();
    data.SetEnabled(false);
    // The observable still takes the 5, but no binding carries it to the store, so the stored 0
    // replaces it on re-enabling.
    data.Stage.SetValue(5);
    EXPECT_EQ(counting->GetInt("TutorialStagesCompleted", -1), 0);
    data.SetEnabled(true);  // loads 0 back from the store
    EXPECT_EQ(data.Stage.Value(), 0);
}

TEST_F(DataManagerTest, ResetDataRemovesEveryKeyAndDefaultsComeBack) {
    MSettings& data = Place();
    data.Stage.SetValue(2);
    // A key that no binding knows, to show that the reset empties the whole store and not just the
    // bound keys.
    counting->SetString("Other", "x");
    data.ResetData();
    EXPECT_TRUE(counting->Entries().empty());
    // Disabling and enabling runs the binding again on the empty store, which is what brings the
    // default 0 back.
    data.SetEnabled(false);
    data.SetEnabled(true);
    EXPECT_EQ(data.Stage.Value(), 0);
}

TEST_F(DataManagerTest, SerializedRecordsWithTheirErrors) {
    MSettings& data = Place();
    // Coins is -1 and not the record's own default of 0, so a default-constructed result cannot
    // pass for the fallback.
    const Profile fallback{-1, "none"};
    EXPECT_EQ(data.GetSerializedFromPrefs("Profile", fallback).Coins, -1);  // missing: silent

    data.SetSerializableToPrefs("Profile", Profile{12, "ada"});
    EXPECT_EQ(counting->GetString("Profile"), "{\"Coins\":12,\"Name\":\"ada\"}");
    EXPECT_EQ(data.GetSerializedFromPrefs("Profile", fallback).Name, "ada");

    LogCapture log;
    // An empty string is a present key without a record: the fallback is returned as for a missing
    // key, but exactly one error is logged.
    counting->SetString("Profile", "");
    EXPECT_EQ(data.GetSerializedFromPrefs("Profile", fallback).Coins, -1);
    EXPECT_EQ(log.Messages(LogLevel::Error),
              (std::vector<std::string>{"[DataManager]: couldn't get correct data for "
                                        "serializable from key \"Profile\""}));
    // Text that is present but broken throws instead of giving the fallback, so callers must be
    // ready for ReadError.
    counting->SetString("Profile", "{\"Coins\":");
    EXPECT_THROW(data.GetSerializedFromPrefs("Profile", fallback), Json::ReadError);
    // Numbers beyond a double and absurd nesting are the reader's errors too.
    counting->SetString("Profile", "{\"Name\":\"ada\",\"Coins\":1e400}");
    EXPECT_THROW(data.GetSerializedFromPrefs("Profile", fallback), Json::ReadError);
    // Profile has no field named Extra, so the depth limit has to hold even while skipping a value
    // nobody asked for.
    counting->SetString("Profile",
                        "{\"Extra\":" + std::string(100000, '[') + std::string(100000, ']') + "}");
    EXPECT_THROW(data.GetSerializedFromPrefs("Profile", fallback), Json::ReadError);
}

TEST_F(DataManagerTest, DateTimesAsDecimalTextOfTheBinaryForm) {
    MSettings& data = Place();
    const DateTime fallback = DateTime::FromUnixSeconds(0, DateTimeKind::Utc);
    // The text -1 counts as no date and gives the fallback, just as a missing key does.
    counting->SetString("Last", "-1");
    EXPECT_EQ(data.GetDateTimeFromPrefs("Last", fallback), fallback);
    EXPECT_EQ(data.GetDateTimeFromPrefs("Missing", fallback), fallback);

    const DateTime utc = DateTime::FromUnixSeconds(1'700'000'000, DateTimeKind::Utc);
    data.SetDateTimeToPrefs("Last", utc);
    EXPECT_EQ(counting->GetString("Last"), std::to_string(utc.ToBinary()));
    EXPECT_EQ(data.GetDateTimeFromPrefs("Last", fallback), utc);

    // Starts with digits on purpose: a parser that stops at the first bad character would accept
    // it as 12, so the whole text must be checked.
    counting->SetString("Last", "12ab");
    EXPECT_THROW(data.GetDateTimeFromPrefs("Last", fallback), std::invalid_argument);
}

TEST(DateTime, BinaryFormRoundTripsLocalAndUniversalValues) {
    // A zone with an offset and summer time, given as a rule so no zone files are needed.
    const char* previous = std::getenv("TZ");
    // Copied because setenv may invalidate the pointer that getenv returned.
    const std::string saved = previous != nullptr ? previous : "";
    // POSIX offsets are what is added to local time to reach UTC, so CET-1 is one hour ahead of
    // it. Summer time runs from the last Sunday of March to the last Sunday of October.
    setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
    tzset();

    // This instant falls in November and the next one in July, so one pair covers both offsets of
    // the zone.
    const DateTime winterUtc = DateTime::FromUnixSeconds(1'700'000'000, DateTimeKind::Utc);
    const DateTime summerUtc = DateTime::FromUnixSeconds(1'690'000'000, DateTimeKind::Utc);
    for (const DateTime& utc : {winterUtc, summerUtc}) {
        const DateTime local = utc.ToLocalTime();
        EXPECT_EQ(DateTime::FromBinary(utc.ToBinary()), utc);
        EXPECT_EQ(DateTime::FromBinary(local.ToBinary()), local);
        // Local values are kept as universal ticks, marked local.
        const auto bits = static_cast<uint64_t>(local.ToBinary());
        EXPECT_EQ(bits >> 62, 2u);
        EXPECT_EQ(static_cast<int64_t>(bits & 0x3FFF'FFFF'FFFF'FFFFULL), utc.Ticks);
    }
    EXPECT_EQ(winterUtc.ToLocalTime().Ticks - winterUtc.Ticks, 3600 * DateTime::TicksPerSecond);
    // Two hours in summer against one in winter: the offset must be looked up for the instant
    // itself, not once for the zone.
    EXPECT_EQ(summerUtc.ToLocalTime().Ticks - summerUtc.Ticks, 7200 * DateTime::TicksPerSecond);
    const DateTime unspecified{123456789, DateTimeKind::Unspecified};
    EXPECT_EQ(DateTime::FromBinary(unspecified.ToBinary()), unspecified);

    // An unset TZ and an empty one are different settings, so the pointer decides which to
    // restore. Failed EXPECT checks do not leave the test, so this point is still reached after
    // them.
    if (previous != nullptr) {
        setenv("TZ", saved.c_str(), 1);
    } else {
        unsetenv("TZ");
    }
    // The C library keeps the parsed zone, so it has to be told again after the variable is
    // restored.
    tzset();
}

}  // namespace
