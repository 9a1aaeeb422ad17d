// The tutorial: the start delay, each stage's hint and the player's action that ends it, the
// stored stage flushed at every change and resumed after a restart, the upgrade hint that only
// shows while the upgrade is affordable, and the finger's routines.
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/storage/memory_key_value_store.h"
#include "engine/tasks/run_parallel.h"
#include "game/app_managers/m_road_builder.h"
#include "game/app_managers/m_tutor.h"
#include "game/ui/panels/panel_templates.h"
#include "game/ui/panels/ui_p_off_screen_object_pointers.h"
#include "game/ui/tutor/ui_p_tutor_finger.h"
#include "game/ui/windows/ui_w_gameplay.h"
#include "game/ui/windows/ui_w_round_end.h"
#include "game/ui/windows/window_templates.h"
#include "tests/game/systems/map_ui_fixture.h"

namespace {
using namespace MapTest;
using Brimlet::Core::ManagersCore::Managers;
using Veltra::AppManagers::MRoadBuilder;
using Veltra::AppManagers::MTutor;
using Veltra::UI::UIPTutorFinger;

constexpr const char* kStageKey = "TutorialStagesCompleted";

// Remembers the stored stage at every flush.
class FlushRecordingStore final : public MemoryKeyValueStore {
public:
    bool Flush() override {
        if (auto v = Find(kStageKey)) {
            FlushedStages.push_back(std::get<int32_t>(*v));
        }
        return true;
    }
    std::vector<int> FlushedStages;
};

// Region 1 holds the tutorial's buildings: the power plant 800, the cities 790 and 830, and
// 790's small resource 791; the default map's city 10 and plant 20 stay beside them.
struct TutorTest : MapUiFixture {
    TutorTest() {
        auto owned = std::make_unique<FlushRecordingStore>();
        store = owned.get();
        SettingsStore::Install(std::move(owned));
        Veltra::UI::RegisterPanelTemplates();
        Veltra::UI::RegisterWindowTemplates();
        Engine::Random::Seed(3);
        BuildDefaultMap();
        Region& r1 = Reg(1);
        plant800 = &AddBuilding(800, r1, {-3.0f, -2.0f, 0.0f}, BuildingType::Resource,
                                ResourceType::Electricity);
        city790 = &AddBuilding(790, r1, {2.0f, 2.0f, 0.0f}, BuildingType::City);
        city830 = &AddBuilding(830, r1, {-2.0f, 3.0f, 0.0f}, BuildingType::City);
        small791 = &AddSmall(791, *city790, {2.5f, 2.6f, 0.0f});
        // The hint starts on the connector, a little apart from the building.
        GameObject& connector = GameObject::Create("Connector", &small791->GetTransform());
        connector.GetTransform().SetPosition({2.6f, 2.6f, 0.0f});
        small791->GetGameObject().GetComponent<CSmallResource>()->Connector =
            &connector.GetTransform();
    }

    // The UI, map and managers, then the tutorial, which waits 3.5 s before its first hint.
    void StartTutor(bool skip = false) {
        if (skip) {
            auto dev = std::make_shared<Veltra::Configs::DevConfig>(*configs.Dev);
            dev->SkipTutorial = true;
            configs.Dev = dev;
        }
        StartWithUi();
        GameObject& go = GameObject::Create("Tutor");
        tutor = &go.AddComponent<MTutor>();
        runtime.RunFrames(2);
        finger = ui->ResolveUIEntity<UIPTutorFinger>();
        ASSERT_NE(finger, nullptr);
    }
    void PassStartDelay() { RunSeconds(MTutor::kStartDelay + 0.05); }
    int Stage() const { return data->TutorialStagesCompleted.Value(); }
    void Road(CBuilding& a, CBuilding& b) {
        ASSERT_NE(Managers::Resolve<MRoadBuilder>()->BuildNewRoad(a, b, ResourceType::Electricity),
                  nullptr);
    }
    glm::vec2 FingerAt() const { return finger->AnchoredPosition(); }
    glm::vec2 PointOf(const CBuilding& b) const {
        return finger->ScreenPointOf(b.ConnectionPosition->Position());
    }
    static float Distance(glm::vec2 a, glm::vec2 b) { return glm::distance(a, b); }
    static CCity& CityOf(CBuilding& b) { return *b.GetGameObject().GetComponent<CCity>(); }

    FlushRecordingStore* store = nullptr;
    CBuilding* plant800 = nullptr;
    CBuilding* city790 = nullptr;
    CBuilding* city830 = nullptr;
    CBuilding* small791 = nullptr;
    MTutor* tutor = nullptr;
    UIPTutorFinger* finger = nullptr;
};

TEST_F(TutorTest, TheFirstHintWaitsThreeAndAHalfSecondsThenDragsFrom800To790InItsRhythm) {
    StartTutor();
    RunSeconds(3.0);
    EXPECT_EQ(tutor->RunningStage(), -1);
    EXPECT_FALSE(finger->IsOpen().Value());
    RunSeconds(0.6);
    ASSERT_EQ(tutor->RunningStage(), 0);
    EXPECT_TRUE(finger->IsOpen().Value());
    // Scale 0 on the start point, a second's wait, then it grows to 1.15 in 0.35 s.
    EXPECT_LT(Distance(FingerAt(), PointOf(*plant800)), 1.0f);
    EXPECT_FLOAT_EQ(finger->CurrentScale(), 0.0f);
    RunSeconds(1.0 + 0.35 + 0.1);
    EXPECT_NEAR(finger->CurrentScale(), 1.15f, 1e-3);
    RunSeconds(0.5 + 0.25);  // pressed: scale 1, the move begins
    EXPECT_NEAR(finger->CurrentScale(), 1.0f, 1e-3);
    RunSeconds(1.25 + 0.05);
    EXPECT_LT(Distance(FingerAt(), PointOf(*city790)), 1.0f);
    // Lift, wait, vanish; then the loop starts again on the start point.
    RunSeconds(0.25 + 0.5 + 0.35 + 0.1);
    EXPECT_LT(Distance(FingerAt(), PointOf(*plant800)), 1.0f);
    EXPECT_FLOAT_EQ(finger->CurrentScale(), 0.0f);
    EXPECT_EQ(Stage(), 0);
}

TEST_F(TutorTest, OnlyRoadsEndTheRoadStagesATapWhereTheFingerPointsDoesNot) {
    StartTutor();
    PassStartDelay();
    RunSeconds(2.0);
    // A tap where the finger shows is not the task.
    const glm::vec3 at = camera->WorldToScreenPoint(plant800->GetTransform().Position());
    Input::BeginFrame();
    Input::FeedTouchDown(1, {at.x, at.y});
    runtime.Step();
    Input::BeginFrame();
    Input::FeedTouchUp(1, {at.x, at.y});
    runtime.Step();
    RunSeconds(1.0);
    EXPECT_EQ(Stage(), 0);

    // Any road ends stage 0 at once: the finger hides and the small resource's hint starts.
    Road(*plant, *city);
    EXPECT_EQ(Stage(), 1);
    ASSERT_FALSE(store->FlushedStages.empty());
    EXPECT_EQ(store->FlushedStages.back(), 1) << "the change is flushed at once";
    EXPECT_EQ(tutor->RunningStage(), 1);
    EXPECT_EQ(tutor->StartPoint(),
              small791->GetGameObject().GetComponent<CSmallResource>()->Connector);
    EXPECT_EQ(tutor->EndPoint(), city830->ConnectionPosition);
    RunSeconds(0.2);
    // Stage 1 glides to its start in 0.1 s instead of jumping.
    EXPECT_LT(Distance(FingerAt(), finger->ScreenPointOf(tutor->StartPoint()->Position())), 1.0f);
    // The second road, whichever buildings it joins, ends stage 1.
    Road(*plant800, *city790);
    EXPECT_EQ(Stage(), 2);
    EXPECT_EQ(store->FlushedStages.back(), 2);
}

TEST_F(TutorTest, TheHintStepsAsideWhileARoadsCostBubbleShowsAndComesBackAfter) {
    StartTutor();
    PassStartDelay();
    RunSeconds(1.5);  // grown on the plant, not yet pressed
    ASSERT_TRUE(finger->Visible());
    auto* bubble = Popup<Veltra::UI::UIPCostPopup>();
    ASSERT_NE(bubble, nullptr);
    // The player's own drag has reached 790: the bubble shows its price.
    bubble->SetPopup(city790->ConnectionPosition->Position(), 152.0, ResourceType::Electricity);
    RunSeconds(0.1);
    ASSERT_TRUE(bubble->IsOpen().Value());
    EXPECT_FALSE(finger->Visible());
    for (int i = 0; i < 10; ++i) {  // more than the rest of the hint's loop
        RunSeconds(0.5);
        EXPECT_FALSE(finger->Visible()) << i;
    }
    // Released: the hint shows again within a whole loop.
    ui->HideAllPanelsOfType<Veltra::UI::UIPCostPopup>();
    bool seen = false;
    for (int i = 0; i < 50 && !seen; ++i) {
        RunSeconds(0.1);
        seen = finger->Visible();
    }
    EXPECT_TRUE(seen) << "the hint never came back";
    EXPECT_EQ(Stage(), 0);
}

TEST_F(TutorTest, TheUpgradeHintShowsOnlyWhileTheUpgradeIsAffordableAndAnUpgradeEndsTheTutorial) {
    store->Set(kStageKey, int32_t{2});
    StartTutor();
    data->CSD.Money.SetValue(219.99);
    CityOf(*city790).Grade.SetValue(1);
    CityOf(*city830).Grade.SetValue(0);
    CityOf(*city).Grade.SetValue(0);
    PassStartDelay();
    ASSERT_EQ(tutor->RunningStage(), 2);
    EXPECT_EQ(tutor->StartPoint(), &city790->GetTransform());
    // The price of the city the finger points at decides, not a fixed sum.
    const double price = meta->CalculateCityUpgradeCost(*city790, CityOf(*city790));
    ASSERT_GT(price, 220.0);
    for (const double money : {219.99, 220.0, price - 0.01}) {
        data->CSD.Money.SetValue(money);
        RunSeconds(0.5);
        EXPECT_FALSE(finger->IsOpen().Value()) << money << " of " << price;
    }
    data->CSD.Money.SetValue(price);
    RunSeconds(0.5);
    EXPECT_TRUE(finger->IsOpen().Value());
    data->CSD.Money.SetValue(100.0);
    RunSeconds(0.5);
    EXPECT_FALSE(finger->IsOpen().Value());

    data->CSD.Money.SetValue(1000.0);
    CityOf(*city790).PowerLevel.SetValue(2);
    EXPECT_EQ(Stage(), MTutor::kDone);
    RunSeconds(1.0);
    EXPECT_FALSE(finger->IsOpen().Value());
    EXPECT_EQ(tutor->RunningStage(), -1);
    EXPECT_EQ(store->FlushedStages.back(), MTutor::kDone);
    // A later power level raises nothing further.
    CityOf(*city790).PowerLevel.SetValue(3);
    EXPECT_EQ(Stage(), MTutor::kDone);
}

// A stage entered before its task can be shown waits for it, saying so once, and starts its
// hint within a second of the task's coming.
void ExpectAStageWaitsForItsTarget(TutorTest& t, int stage, const std::string& warning) {
    t.store->Set(kStageKey, int32_t{stage});
    t.small791->GetGameObject().SetActive(stage != 1);
    LogCapture log;
    t.StartTutor();
    t.data->CSD.Money.SetValue(1e6);
    for (CBuilding* b : {t.city790, t.city830, t.city}) {
        TutorTest::CityOf(*b).Grade.SetValue(0);
    }
    t.PassStartDelay();
    t.RunSeconds(3.0);
    ASSERT_EQ(t.tutor->RunningStage(), stage);
    EXPECT_EQ(t.tutor->StartPoint(), nullptr);
    EXPECT_EQ(log.Messages(LogLevel::Warning),
              (std::vector<std::string>{"<b>[MTutor]:</b> " + warning}));
    t.small791->GetGameObject().SetActive(true);
    TutorTest::CityOf(*t.city790).Grade.SetValue(1);
    t.RunSeconds(1.1);
    EXPECT_NE(t.tutor->StartPoint(), nullptr);
    EXPECT_TRUE(t.finger->IsOpen().Value());
}

TEST_F(TutorTest, TheSmallResourceStageWaitsForASmallResource) {
    ExpectAStageWaitsForItsTarget(*this, 1, "No small resource to connect yet");
}

TEST_F(TutorTest, TheUpgradeStageWaitsForACityWithAGrade) {
    ExpectAStageWaitsForItsTarget(*this, 2, "No city with a grade to upgrade yet");
}

// The gameplay window shown again (after a round's end card) brings the tutorial's arrow back,
// and a window over the map hides the finger until the map shows again.
TEST_F(TutorTest, AWindowOverTheMapHidesTheFingerAndTheArrowComesBackWithTheMap) {
    store->Set(kStageKey, int32_t{1});
    StartTutor();
    Engine::RunParallel(ui->ShowWindow<Veltra::UI::UIWGameplay>());
    PassStartDelay();
    RunSeconds(1.5);
    ASSERT_EQ(tutor->RunningStage(), 1);
    auto* pointers = ui->ResolveUIEntity<Veltra::UI::UIPOffScreenObjectPointers>();
    ASSERT_NE(pointers, nullptr);
    ASSERT_NE(pointers->PointerOf(*tutor->StartPoint()), nullptr);
    ASSERT_TRUE(finger->Visible());

    Engine::RunParallel(ui->ShowWindow<Veltra::UI::UIWRoundEnd>());
    for (int i = 0; i < 10; ++i) {  // more than a whole loop of the hint
        RunSeconds(0.5);
        EXPECT_FALSE(finger->Visible()) << i;
    }
    Engine::RunParallel(ui->ShowWindow<Veltra::UI::UIWGameplay>());
    RunSeconds(1.0);
    const auto* arrow = pointers->PointerOf(*tutor->StartPoint());
    EXPECT_NE(arrow, nullptr) << "the Here! arrow was lost";
    bool seen = false;
    for (int i = 0; i < 60 && !seen; ++i) {
        RunSeconds(0.1);
        seen = finger->Visible();
    }
    EXPECT_TRUE(seen) << "the finger never came back";
}

TEST_F(TutorTest, ARestartInTheMiddleOfAStageResumesItAfterTheDelay) {
    // Stopped during stage 1 last time: the stored value says so.
    store->Set(kStageKey, int32_t{1});
    StartTutor();
    PassStartDelay();
    EXPECT_EQ(tutor->RunningStage(), 1);
    EXPECT_EQ(tutor->EndPoint(), city830->ConnectionPosition);
    // The pointer to the hint's start is asked for (it shows only while that is off screen).
    auto* pointers = ui->ResolveUIEntity<Veltra::UI::UIPOffScreenObjectPointers>();
    ASSERT_NE(pointers, nullptr);
    EXPECT_NE(pointers->PointerOf(*tutor->StartPoint()), nullptr);
}

TEST_F(TutorTest, AStageWhoseTaskIsAlreadyDoneEndsOnEntry) {
    StartTutor();
    Road(*plant, *city);  // built during the start delay
    EXPECT_EQ(Stage(), 0);
    PassStartDelay();
    EXPECT_EQ(Stage(), 1) << "stage 0 saw a road and moved on at once";
    EXPECT_EQ(tutor->RunningStage(), 1);
}

TEST_F(TutorTest, AFinishedOrSkippedTutorialShowsNothing) {
    store->Set(kStageKey, int32_t{3});
    StartTutor();
    PassStartDelay();
    RunSeconds(2.0);
    EXPECT_EQ(tutor->RunningStage(), -1);
    EXPECT_FALSE(finger->IsOpen().Value());
}

TEST_F(TutorTest, SkipTutorialShowsNoHintWhateverTheStoredStage) {
    StartTutor(true);
    PassStartDelay();
    RunSeconds(2.0);
    EXPECT_EQ(tutor->RunningStage(), -1);
    EXPECT_FALSE(finger->IsOpen().Value());
    Road(*plant, *city);
    EXPECT_EQ(Stage(), 0);
}

struct FingerTest : TutorTest {
    void SetUp() override {
        store->Set(kStageKey, int32_t{3});
        StartTutor();
        RunParallel(finger->Show(false), finger);
        runtime.RunFrames(2);
    }
    // Runs a finger routine to its end, at most `seconds`.
    void Play(Task<> task, double seconds = 5.0) {
        bool done = false;
        RunParallel(
            [](Task<> t, bool& flag) -> Task<> {
                co_await std::move(t);
                flag = true;
            }(std::move(task), done),
            finger);
        for (int i = 0; i < static_cast<int>(seconds * 60) && !done; ++i) {
            runtime.Step();
        }
        EXPECT_TRUE(done);
    }
};

TEST_F(FingerTest, ZeroDurationsActAtOnceAndFadeMinusOneTakesTheDefaultHalfSecond) {
    Play(finger->Scale(0.0f, 0.0f), 0.0);
    EXPECT_FLOAT_EQ(finger->CurrentScale(), 0.0f);
    const int64_t start = Time::FrameCount();
    Play(finger->Fade(0.0f, -1.0f));
    EXPECT_NEAR(static_cast<double>(Time::FrameCount() - start) / 60.0, 0.5, 2.0 / 60.0);
    EXPECT_FLOAT_EQ(finger->CurrentAlpha(), 0.0f);
}

TEST_F(FingerTest, AMoveOntoAMovingTargetWithZeroDurationJumpsAndDoesNotFollow) {
    Play(finger->Move(city790->GetTransform(), 0.0f, true), 0.0);
    EXPECT_LT(Distance(FingerAt(), PointOf(*city790)), 0.5f);
    const glm::vec2 placed = FingerAt();
    city790->GetTransform().SetPosition({0.0f, -3.0f, 0.0f});
    runtime.RunFrames(3);
    EXPECT_EQ(FingerAt(), placed);
}

TEST_F(FingerTest, AnAnimatedMoveFollowsItsTargetAndAttachToFollowsUntilHidden) {
    Task<> move = finger->Move(city790->GetTransform(), 0.5f, true);
    RunParallel(std::move(move), finger);
    RunSeconds(0.2);
    city790->GetTransform().SetPosition({1.0f, -2.0f, 0.0f});  // moves during the glide
    RunSeconds(0.5);
    EXPECT_LT(Distance(FingerAt(), PointOf(*city790)), 0.5f);

    finger->AttachTo(city830->GetTransform());
    EXPECT_LT(Distance(FingerAt(), PointOf(*city830)), 0.5f) << "placed in the same frame";
    city830->GetTransform().SetPosition({-1.0f, -1.0f, 0.0f});
    runtime.RunFrames(1);
    EXPECT_LT(Distance(FingerAt(), PointOf(*city830)), 0.5f);
    finger->HideFinger();
    EXPECT_FLOAT_EQ(finger->CurrentAlpha(), 0.0f);
    city830->GetTransform().SetPosition({-2.0f, 3.0f, 0.0f});
    runtime.RunFrames(1);
    EXPECT_GT(Distance(FingerAt(), PointOf(*city830)), 10.0f) << "the follow ended";
}

TEST_F(FingerTest, AttachingAgainFollowsOnlyTheNewTargetAndDetachStopsIt) {
    // The hints attach on every loop: each attach replaces the follow, it never adds one.
    for (int loop = 0; loop < 3; ++loop) {
        finger->AttachTo(city830->GetTransform());
        runtime.RunFrames(1);
        finger->AttachTo(city790->GetTransform());
        city830->GetTransform().SetPosition({-1.0f - loop, -1.0f, 0.0f});
        city790->GetTransform().SetPosition({1.0f, -2.0f + loop, 0.0f});
        runtime.RunFrames(1);
        EXPECT_LT(Distance(FingerAt(), PointOf(*city790)), 0.5f) << loop;
    }
    finger->Detach();
    const glm::vec2 left = FingerAt();
    city790->GetTransform().SetPosition({-2.0f, 3.0f, 0.0f});
    runtime.RunFrames(2);
    EXPECT_EQ(FingerAt(), left) << "detached";
}

}  // namespace
