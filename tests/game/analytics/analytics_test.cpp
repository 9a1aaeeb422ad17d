// Analytics events: each event's name, keys and order; the log lines; the round reports of the
// shipped game (order, labels, the games-played count, round time) and the play-time counter.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/services/analytics.h"
#include "engine/storage/memory_key_value_store.h"
#include "engine/storage/settings_store.h"
#include "engine/tasks/run_parallel.h"
#include "framework/core/managers/managers.h"
#include "game/app_core/app_core.h"
#include "game/app_core/events.h"
#include "game/app_managers/analytics_events.h"
#include "game/app_managers/m_analytics.h"
#include "game/app_managers/m_data.h"
#include "game/app_managers/m_game.h"
#include "game/scenes/loader_scene.h"
#include "game/scenes/main_scene.h"

namespace {
using namespace Engine;
using namespace Veltra;
using Analytics::AnalyticsEvents;
using Analytics::RoundResults;
using Brimlet::Core::ManagersCore::Managers;

// Records the analytics events that the game reports and compares their names, keys, values and
// order. A RecordingReporter installed as the engine's reporter appends each report to a vector
// owned by the fixture, so the vector has to outlive the reporter. TrackTest calls the event
// functions directly, while RoundReportsTest boots the main scene, launches rounds and raises the
// win and lose events. Tests that look at the end of a round clear the vector first, so that their
// indices count from there.
struct Sent {
    std::string Name;
    std::vector<std::string> Keys;
    AnalyticsParameters Parameters;
    bool SentNow = false;
};

class RecordingReporter final : public AnalyticsReporter {
public:
    explicit RecordingReporter(std::vector<Sent>& out) : _out(out) {}
    void ReportEvent(const std::string& name, const AnalyticsParameters& parameters) override {
        // The keys are also kept apart from the values, in the order they were reported, so a test
        // can compare a whole key list without spelling out the values.
        Sent s{name, {}, parameters, false};
        for (const auto& [key, value] : parameters) {
            s.Keys.push_back(key);
        }
        _out.push_back(std::move(s));
    }
    void SendBuffer() override {
        // A flush marks the latest recorded event, so SentNow means that a flush followed this
        // event before the next one was recorded. The check is needed because back() on an empty
        // vector is undefined, and tests do clear the list.
        if (!_out.empty()) {
            _out.back().SentNow = true;
        }
    }
    void InitializeProgression() override { ++Initialized; }
    void ProgressionEvent(ProgressionStatus status, const std::string& label) override {
        // Progression reports go into the same list under a prefixed name, with the label as their
        // single key, so that their place among the ordinary events can be checked too.
        _out.push_back({std::string("progression:") + ToString(status), {label}, {}, false});
    }
    int Initialized = 0;

private:
    std::vector<Sent>& _out;
};

class TrackTest : public ::testing::Test {
protected:
    TrackTest() { Engine::Analytics::Install(std::make_unique<RecordingReporter>(sent)); }
    // The reporter is taken out here, before the member vector it writes to is destroyed.
    // LogEnabled is static and would otherwise stay on for the tests that follow.
    ~TrackTest() override {
        Engine::Analytics::Install(nullptr);
        AppManagers::MAnalytics::LogEnabled = false;
    }
    std::vector<Sent> sent;
};

TEST_F(TrackTest, EveryEventHasItsNameKeysOrderAndSendFlag) {
    using Keys = std::vector<std::string>;
    // Six calls give seven events, because LevelFinish also sends level_result right after
    // level_finish. The expected table below follows this order.
    AnalyticsEvents::Track::LevelStart(3, "lvl", 7, 2, 1, true);
    AnalyticsEvents::Track::LevelFinish(3, "lvl", 7, 2, 1, true, RoundResults::Lose, 12);
    AnalyticsEvents::Track::LevelCompleted(4);
    AnalyticsEvents::Track::AdAvailable("rewarded", "shop", "success", 1);
    AnalyticsEvents::Track::AdStarted("rewarded", "shop", "start", 0);
    AnalyticsEvents::Track::AdWatch("rewarded", "shop", "watched", 1, 3, "lvl", 7, 2, 1, false);
    const Keys level{"level_number", "level_name", "level_count",
                     "level_diff",   "level_loop", "level_random"};
    const Keys ad{"ad_type", "placement", "result", "connection"};
    // The finish event is the six level keys plus two, which puts result at index 6 and time at
    // index 7 for the value checks further down. The watch event starts with the four ad keys
    // instead, so connection is at index 3.
    Keys finish = level;
    finish.insert(finish.end(), {"result", "time"});
    Keys watch = ad;
    watch.insert(watch.end(), level.begin(), level.end());
    struct Expected {
        std::string Name;
        Keys Parameters;
        bool SentNow;
    };
    const std::vector<Expected> expected{
        {"level_start", level, true},       {"level_finish", finish, false},
        {"level_result", {"lvl"}, false},   {"level_completed", {"level"}, true},
        {"video_ads_available", ad, false}, {"video_ads_started", ad, false},
        {"video_ads_watch", watch, false}};
    // This has to stop the test on a mismatch, since the loop and the value checks index into
    // sent.
    ASSERT_EQ(sent.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].Name);
        EXPECT_EQ(sent[i].Name, expected[i].Name);
        EXPECT_EQ(sent[i].Keys, expected[i].Parameters);
        EXPECT_EQ(sent[i].SentNow, expected[i].SentNow);
    }
    // Values keep their kinds: numbers, truth values, texts.
    EXPECT_EQ(sent[0].Parameters[0].second, AnalyticsValue(int64_t{3}));
    EXPECT_EQ(sent[0].Parameters[1].second, AnalyticsValue(std::string("lvl")));
    EXPECT_EQ(sent[0].Parameters[5].second, AnalyticsValue(true));
    EXPECT_EQ(sent[1].Parameters[6].second, AnalyticsValue(std::string("lose")));
    EXPECT_EQ(sent[1].Parameters[7].second, AnalyticsValue(int64_t{12}));
    // In level_result the level's name is the key and the outcome is the value, so the key list
    // above reads {"lvl"} and the value here is "lose".
    EXPECT_EQ(sent[2].Parameters[0].second, AnalyticsValue(std::string("lose")));
    EXPECT_EQ(sent[6].Parameters[3].second, AnalyticsValue(int64_t{1}));
}

TEST_F(TrackTest, ResultTextsAndAnOutOfRangeResult) {
    EXPECT_EQ(Analytics::ToResultText(RoundResults::Win), "win");
    EXPECT_EQ(Analytics::ToResultText(RoundResults::Lose), "lose");
    EXPECT_EQ(Analytics::ToResultText(RoundResults::Leave), "leaveToMenu");
    try {
        // A cast value outside the enumeration must throw, and the list must still be empty
        // afterwards, so the result has to be turned into text before the first event is reported.
        AnalyticsEvents::Track::LevelFinish(1, "l", 1, 0, 0, false, static_cast<RoundResults>(7),
                                            0);
        FAIL() << "no error";
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(), "RoundResults has no case for 7");
    }
    EXPECT_TRUE(sent.empty());
}

TEST_F(TrackTest, LogLinesOnlyWhenLoggingIsOn) {
    {
        // The inner block ends this capture before logging is switched on and a second capture
        // begins.
        LogCapture capture;
        AnalyticsEvents::Track::LevelCompleted(3);
        EXPECT_TRUE(capture.Entries().empty());
    }
    AppManagers::MAnalytics::LogEnabled = true;
    LogCapture capture;
    AnalyticsEvents::Track::LevelResult("lvl", RoundResults::Win);
    AnalyticsEvents::Track::LevelStart(1, "n", 2, 0, 0, false);
    // An event is logged as a header line with its name, followed by one tabbed "key = value" line
    // per parameter in the order of the keys. Truth values are written as words.
    const std::vector<std::string> lines = capture.Messages(LogLevel::Info);
    const std::vector<std::string> expected{
        "[Quillon]: level_result", "\t lvl = win",      "[Quillon]: level_start",
        "\t level_number = 1",     "\t level_name = n", "\t level_count = 2",
        "\t level_diff = 0",       "\t level_loop = 0", "\t level_random = false"};
    EXPECT_EQ(lines, expected);
    EXPECT_EQ(sent.size(), 3u);  // events still go out
}

// The shipped main scene, with the reporter recording.
class RoundReportsTest : public ::testing::Test {
protected:
    // The reporter's address is taken before ownership moves to the engine, so recorder is a
    // borrowed pointer that is usable until the destructor installs nullptr. The in-memory store
    // keeps saved progress out of the test and starts empty.
    RoundReportsTest() {
        SettingsStore::Install(std::make_unique<MemoryKeyValueStore>());
        auto reporter = std::make_unique<RecordingReporter>(sent);
        recorder = reporter.get();
        Engine::Analytics::Install(std::move(reporter));
        runtime = std::make_unique<Runtime>();
        Scenes::RegisterMainScene(VELTRA_ASSETS_DIR);
    }
    ~RoundReportsTest() override {
        // The runtime goes first, while the store and the reporter are still installed, because
        // shutting down runs quit handlers that save. Start-up can switch the log off for the
        // whole process, so it is turned on again at the end.
        runtime.reset();
        Engine::Analytics::Install(nullptr);
        SettingsStore::Install(nullptr);
        Log::SetEnabled(true);
    }
    void Launch() {
        ASSERT_TRUE(SceneManager::LoadScene(Scenes::FirstSceneFor(Scenes::kMainSceneName)));
        // Runs frame by frame until start-up reports done, with 600 frames as the limit so that a
        // start-up that hangs fails the assertion below instead of looping forever.
        for (int i = 0; i < 600 && !AppCore::AppCore::AppInitialized().Value(); ++i) {
            runtime->RunFrames(1);
        }
        ASSERT_TRUE(AppCore::AppCore::AppInitialized().Value());
        runtime->RunForSeconds(1.5);
        data = Managers::Resolve<AppManagers::MData>();
        game = Managers::Resolve<AppManagers::MGame>();
        ASSERT_NE(data, nullptr);
        ASSERT_NE(game, nullptr);
        ASSERT_NE(Managers::Resolve<AppManagers::MAnalytics>(), nullptr);
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const Sent& s : sent) {
            names.push_back(s.Name);
        }
        return names;
    }

    std::vector<Sent> sent;
    RecordingReporter* recorder = nullptr;
    std::unique_ptr<Runtime> runtime;
    AppManagers::MData* data = nullptr;
    AppManagers::MGame* game = nullptr;
};

TEST_F(RoundReportsTest, AWonRoundReportsInOrderWithTheLevelLabelAndItsWholeSeconds) {
    Launch();
    EXPECT_EQ(recorder->Initialized, 1);
    const int countBefore = data->RoadBuiltCount.Value();
    RunParallel(game->LaunchRound());
    runtime->RunForSeconds(3.0);
    RunParallel(game->LaunchRound());  // a second start without any road built
    runtime->RunForSeconds(3.0);
    EXPECT_EQ(data->RoadBuiltCount.Value(), countBefore + 2);
    ASSERT_GE(sent.size(), 4u);
    // Index 2 is the start of the second round, as its level_count of countBefore + 2 shows. Its
    // number and name are kept to be compared with the reports at the round's end; std::get throws
    // if a value has another kind.
    EXPECT_EQ(sent[2].Name, "level_start");
    EXPECT_EQ(sent[2].Parameters[2].second, AnalyticsValue(int64_t{countBefore + 2}));
    const auto number = std::get<int64_t>(sent[2].Parameters[0].second);
    const auto name = std::get<std::string>(sent[2].Parameters[1].second);
    // Read before the win, because winning raises the stored level: level_completed has to carry
    // the old one.
    const int levelBefore = data->CSD.Level.Value();
    sent.clear();
    // 12.9 s after the start reads as 12.
    runtime->RunForSeconds(12.9 - 3.0);
    AppCore::Events::WinConditionReached().Execute();
    runtime->RunForSeconds(1.0);
    const std::vector<std::string> order{"level_finish", "level_result", "level_completed",
                                         "progression:complete"};
    ASSERT_EQ(Names(), order);
    EXPECT_EQ(sent[0].Parameters[6].second, AnalyticsValue(std::string("win")));
    EXPECT_EQ(sent[0].Parameters[7].second, AnalyticsValue(int64_t{12}));
    EXPECT_EQ(sent[1].Keys, std::vector<std::string>{name});
    EXPECT_EQ(sent[2].Parameters[0].second, AnalyticsValue(int64_t{levelBefore}));
    EXPECT_EQ(sent[3].Keys, std::vector<std::string>{"level_" + std::to_string(number)});
    EXPECT_EQ(data->CSD.Level.Value(), levelBefore + 1);
}

TEST_F(RoundReportsTest, ALostRoundReportsFailAndNoCompletion) {
    Launch();
    RunParallel(game->LaunchRound());
    runtime->RunForSeconds(3.0);
    sent.clear();
    AppCore::Events::LoseConditionReached().Execute();
    runtime->RunForSeconds(1.0);
    const std::vector<std::string> order{"level_finish", "level_result", "progression:fail"};
    EXPECT_EQ(Names(), order);
    // The name comparison above lets the test go on after a mismatch, so this guards the access to
    // the first element.
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent[0].Parameters[6].second, AnalyticsValue(std::string("lose")));
}

TEST_F(RoundReportsTest, PlayTimeCountsTenSecondStepsOfRealTime) {
    Launch();
    const int before = data->TotalPlaytime.Value();
    runtime->RunForSeconds(25.0);
    const int after = data->TotalPlaytime.Value();
    // Launch ran a few seconds already; 25 more always complete two or three steps.
    EXPECT_GE(after - before, 20);
    EXPECT_LE(after - before, 30);
    EXPECT_EQ((after - before) % 10, 0);
}

}  // namespace
