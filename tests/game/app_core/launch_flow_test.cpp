// From launch to play on the shipped content: the loader and its wait, the start-up order, rounds
// and their reward, the gameplay and round-end windows, the developer page and the log switch.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/render/contrast.h"
#include "engine/services/browser.h"
#include "engine/storage/memory_key_value_store.h"
#include "engine/storage/settings_store.h"
#include "engine/tasks/run_parallel.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_text.h"
#include "framework/core/managers/managers.h"
#include "framework/core/operations/operations.h"
#include "framework/core/ui/ui_manager.h"
#include "game/app_core/app_core.h"
#include "game/app_core/app_loader.h"
#include "game/app_core/app_parameters.h"
#include "game/app_core/debug_options.h"
#include "game/app_core/events.h"
#include "game/app_managers/m_data.h"
#include "game/app_managers/m_game.h"
#include "game/app_managers/m_meta.h"
#include "game/app_managers/m_world.h"
#include "game/app_operations/flow_operations.h"
#include "game/scenes/loader_scene.h"
#include "game/scenes/main_scene.h"
#include "game/ui/panels/ui_p_welcome_back.h"
#include "game/ui/windows/ui_e_upgrade_button.h"
#include "game/ui/windows/ui_w_gameplay.h"
#include "game/ui/windows/ui_w_main.h"
#include "game/ui/windows/ui_w_round_end.h"

namespace {
using namespace Engine;
using namespace Veltra;
using Brimlet::Core::ManagersCore::Managers;
using Brimlet::Core::UI::Manager::UIManager;

// Boots the game on its shipped content in a headless runtime and checks what the player would see
// from the loader to the end of a round. LaunchTest installs an in-memory store, registers the
// main scene, runs frames until start-up reports done and then hands its tests the data and game
// managers. The tests start tasks with RunParallel, raise events or click buttons, and advance
// simulated time so that the effects can happen before they check windows, texts and stored
// values. LoaderTest and RateUsTest build just the objects they need. Settings store, log switch
// and development flag are shared by the whole process, so fixtures and tests put them back.
std::string TopWindow() {
    auto* ui = Managers::Resolve<UIManager>();
    auto* window = ui != nullptr ? ui->CurrentWindow().Value().Get() : nullptr;
    return window != nullptr ? std::string(window->GetType().ShortName()) : "none";
}

// The shipped game started the way the executable starts it: loader first.
class LaunchTest : public ::testing::Test {
protected:
    LaunchTest() {
        SettingsStore::Install(std::make_unique<MemoryKeyValueStore>());
        runtime = std::make_unique<Runtime>();
        Scenes::RegisterMainScene(VELTRA_ASSETS_DIR);
        // Tests read the log after start-up.
        AppCore::AppCore::SetDevelopmentBuildForTesting(true);
    }
    ~LaunchTest() override {
        // The runtime is destroyed while the store is still installed, since the quit handlers it
        // runs save their data. A test that already reset the runtime itself is fine, as a second
        // reset does nothing.
        runtime.reset();
        Log::SetEnabled(true);
        SettingsStore::Install(nullptr);
    }
    void Launch() {
        ASSERT_TRUE(SceneManager::LoadScene(Scenes::FirstSceneFor(Scenes::kMainSceneName)));
        for (int i = 0; i < 600 && !AppCore::AppCore::AppInitialized().Value(); ++i) {
            runtime->RunFrames(1);
        }
        ASSERT_TRUE(AppCore::AppCore::AppInitialized().Value());
        runtime->RunForSeconds(1.5);  // the fade-in and the loader's fade-out
        // Both pointers belong to the running scene. A test that replaces the runtime has to call
        // Launch again before it uses them.
        data = Managers::Resolve<AppManagers::MData>();
        game = Managers::Resolve<AppManagers::MGame>();
        ASSERT_NE(data, nullptr);
        ASSERT_NE(game, nullptr);
    }
    // Finds the window by its type and not by what is on top, so its parts can be read while
    // another window is shown.
    UI::UIWGameplay* Hud() const {
        return Managers::Resolve<UIManager>()->ResolveUIEntity<UI::UIWGameplay>();
    }
    UI::UIWRoundEnd* RoundEnd() const {
        return Managers::Resolve<UIManager>()->ResolveUIEntity<UI::UIWRoundEnd>();
    }
    void LaunchRound() {
        // RunParallel starts the launch without waiting for it; the three seconds of frames that
        // follow carry it through.
        RunParallel(game->LaunchRound());
        runtime->RunForSeconds(3.0);
    }

    std::unique_ptr<Runtime> runtime;
    AppManagers::MData* data = nullptr;
    AppManagers::MGame* game = nullptr;
};

TEST_F(LaunchTest, StartUpEndsWithEveryManagerUpTheHudOnTopAndTheLoaderGone) {
    // What holds at the moment the flag turns true.
    bool managersThen = false;
    std::string windowThen;
    bool levelLoadedThen = true;
    bool hookedUp = false;
    Subscription watch;
    ASSERT_TRUE(SceneManager::LoadScene(Scenes::FirstSceneFor(Scenes::kMainSceneName)));
    for (int i = 0; i < 600 && !AppCore::AppCore::AppInitialized().Value(); ++i) {
        runtime->RunFrames(1);
        // The subscription waits until the main scene is active and is made once. The values are
        // captured inside the callback because the frame that turns the flag true may go on to
        // change them before RunFrames returns.
        if (!hookedUp && SceneManager::ActiveScene().Name() == Scenes::kMainSceneName) {
            hookedUp = true;
            watch = AppCore::AppCore::AppInitialized().Subscribe([&](const bool& on) {
                if (!on) {
                    return;
                }
                managersThen = Managers::Resolve<AppManagers::MGame>() != nullptr &&
                               Managers::Resolve<AppManagers::MData>() != nullptr &&
                               Managers::Resolve<AppManagers::MWorld>() != nullptr;
                windowThen = TopWindow();
                levelLoadedThen = Managers::Resolve<AppManagers::MWorld>()->LevelLoaded.Value();
            });
        }
    }
    ASSERT_TRUE(AppCore::AppCore::AppInitialized().Value());
    EXPECT_LT(Time::FrameCount(), 60) << "start-up should take well under a second";
    EXPECT_TRUE(managersThen);
    EXPECT_EQ(windowThen, "UIWGameplay");
    EXPECT_FALSE(levelLoadedThen) << "no level is loaded at start-up on the map";
    // The loader is still there when the flag turns true, since it first fades out; 0.6 s later it
    // must be gone.
    EXPECT_NE(SceneManager::FindObjectOfType<AppCore::AppLoader>(), nullptr);
    runtime->RunForSeconds(0.6);
    EXPECT_EQ(SceneManager::FindObjectOfType<AppCore::AppLoader>(), nullptr);
    runtime->RunForSeconds(1.0);
    EXPECT_FLOAT_EQ(Managers::Resolve<UIManager>()->FadeCG()->Alpha, 0.0f);
    const auto& parts = Hud()->GetParts();
    EXPECT_EQ(parts.LevelLabel->Text, "1");
    EXPECT_EQ(parts.MoneyLabel->Text, "200");
}

TEST_F(LaunchTest, RoundsEndOnceOnTheFirstSignalAndPayAtTheLevelPlayed) {
    Launch();
    std::vector<bool> finished;
    Subscription s = AppCore::Events::RoundFinished().Subscribe(
        [&](const bool& victory) { finished.push_back(victory); });
    // No round yet: a win changes nothing.
    AppCore::Events::WinConditionReached().Execute();
    runtime->RunForSeconds(1.0);
    EXPECT_TRUE(finished.empty());
    EXPECT_EQ(data->CSD.Level.Value(), 1);

    LaunchRound();
    EXPECT_TRUE(game->RoundRunning());
    // Three signals arrive in the same frame, and the first one decides: the round finishes a
    // single time as a victory, the later loss is ignored and the level goes up by one, not two.
    AppCore::Events::WinConditionReached().Execute();
    AppCore::Events::WinConditionReached().Execute();
    AppCore::Events::LoseConditionReached().Execute();
    runtime->RunForSeconds(2.0);
    EXPECT_EQ(finished, std::vector<bool>{true});
    EXPECT_EQ(data->CSD.Level.Value(), 2);
    // 50, raised by 10 for the first interval of 5 levels, priced at level 1.
    ASSERT_NE(RoundEnd(), nullptr);
    EXPECT_TRUE(RoundEnd()->Victory());
    EXPECT_EQ(RoundEnd()->Reward(), 60);
    EXPECT_EQ(TopWindow(), "UIWRoundEnd");
    EXPECT_EQ(RoundEnd()->GetParts().RewardText->Text, "+60");
}

TEST_F(LaunchTest, RoundEndPaysAVictoryOnceWhicheverButtonAndNothingForADefeat) {
    Launch();
    UI::UIWRoundEnd* window = RoundEnd();
    ASSERT_NE(window, nullptr);
    auto* ui = Managers::Resolve<UIManager>();
    const auto& parts = window->GetParts();
    struct Case {
        bool victory;
        double paid;
    };
    // Both cases set a reward of 120 and both show "+120", but a defeat must leave the money as it
    // was.
    for (const Case c : {Case{true, 120.0}, Case{false, 0.0}}) {
        SCOPED_TRACE(c.victory ? "victory" : "defeat");
        const double before = data->CSD.Money.Value();
        window->SetData(c.victory, 120);
        RunParallel(ui->ShowWindowWithTransition<UI::UIWRoundEnd>("CrossFade"));
        runtime->RunForSeconds(2.0);
        ASSERT_EQ(TopWindow(), "UIWRoundEnd");
        EXPECT_EQ(parts.RewardText->Text, "+120");
        EXPECT_EQ(parts.WinVariant->ActiveSelf(), c.victory);
        EXPECT_EQ(parts.LoseVariant->ActiveSelf(), !c.victory);
        EXPECT_TRUE(parts.WithoutAdsWinPart->ActiveSelf());
        EXPECT_FALSE(parts.WithAdsWinPart->ActiveSelf());
        // Clicks on several buttons, one of them twice, come before any frame runs. The window has
        // to close itself to further clicks after the first, or a victory would pay 120 more than
        // once.
        parts.ContinueButton->Click();
        parts.NoThanksButton->Click();
        parts.RestartButton->Click();
        parts.ContinueButton->Click();
        runtime->RunForSeconds(2.0);
        EXPECT_DOUBLE_EQ(data->CSD.Money.Value(), before + c.paid);
        // Leaving goes back to play.
        EXPECT_EQ(TopWindow(), "UIWGameplay");
    }
}

TEST_F(LaunchTest, LaunchRoundLoadsTheLevelUnlessItWasLoadedInTheMenu) {
    Launch();
    auto* world = Managers::Resolve<AppManagers::MWorld>();
    for (const bool inMenu : {false, true}) {
        SCOPED_TRACE(inMenu ? "loaded in the menu" : "loaded by the round");
        GameObject& switches = GameObject::Create("Switches");
        // The first argument says that the level is already loaded in the menu. In that case the
        // round must neither load it again nor darken the screen, which the load count and the
        // darkest fade value check below.
        switches.AddComponent<AppCore::AppParameters>(inMenu, false);
        int loads = 0;
        Subscription s = world->LevelLoaded.Subscribe([&](const bool& on) { loads += on ? 1 : 0; });
        float darkest = 0.0f;
        RunParallel(game->LaunchRound());
        // The fade has to be sampled frame by frame, because it has cleared again by the end and a
        // single look afterwards would miss it.
        for (int i = 0; i < 180; ++i) {
            runtime->RunFrames(1);
            darkest = std::max(darkest, Managers::Resolve<UIManager>()->FadeCG()->Alpha);
        }
        EXPECT_EQ(loads, inMenu ? 0 : 1);
        EXPECT_EQ(darkest > 0.5f, !inMenu);
        // The flag is down again at the end in both cases, which is why the loads are counted
        // through the subscription and not read from the value.
        EXPECT_FALSE(world->LevelLoaded.Value());
        EXPECT_TRUE(game->RoundRunning());
        Object::Destroy(&switches);
    }
}

TEST_F(LaunchTest, HudShowsStoredValuesAsGivenAndHalfAProgressBar) {
    Launch();
    const auto& parts = Hud()->GetParts();
    auto* meta = Managers::Resolve<AppManagers::MMeta>();
    data->CSD.Experience = meta->ExpToNextLvl / 2.0;
    EXPECT_FLOAT_EQ(parts.LevelSlider->Value().Value(), 0.5f);
    data->CSD.Level = 0;
    EXPECT_EQ(parts.LevelLabel->Text, "0");
    // A marker written over the label shows whether the handler ran: assigning the value already
    // stored must not notify, so the marker survives.
    parts.LevelLabel->Text = "untouched";
    data->CSD.Level = 0;  // the same value again
    EXPECT_EQ(parts.LevelLabel->Text, "untouched");
    data->CSD.Money = 1234567.0;
    EXPECT_EQ(parts.MoneyLabel->Text, "1.23m");
}

// A store that can be told to stop saving, as a read-only or failing file does.
class SwitchableStore final : public MemoryKeyValueStore {
public:
    // While saving is switched off the base class is not called at all and the failure is
    // returned, so Flush and Saving tell the same story.
    bool Flush() override { return SavingNow && MemoryKeyValueStore::Flush(); }
    bool Saving() const override { return SavingNow; }

    bool SavingNow = true;
};

// Every shown text against the plate drawn under its middle: the last plain, nearly opaque
// image before it in drawing order whose rectangle holds that point. A bar's fill counts whole,
// since the text may stand on it at any progress.
struct TextOnPlate {
    std::string Path;
    std::string Text;
    double Ratio;
};
// Walks the tree depth first, parents before children and siblings in order, and shares one plates
// list across the whole walk. That list is therefore in drawing order, and the last match is the
// plate on top. A text with no plate under its middle is left out of the result.
void CollectTextContrast(const Engine::Transform& t, const std::string& path,
                         std::vector<std::pair<Engine::UIRect, Engine::Color>>& plates,
                         std::vector<TextOnPlate>& out) {
    const Engine::GameObject& go = t.GetGameObject();
    // An inactive object ends the walk for its whole subtree, since its children are not drawn
    // either.
    if (!go.ActiveSelf()) {
        return;
    }
    const std::string here = path + "/" + go.Name();
    const auto* rect = go.GetComponent<Engine::RectTransform>();
    if (rect != nullptr) {
        // The image is looked at before the text, so an object that has both can serve as its own
        // plate. Images with a sprite, soft edges or an alpha under 0.85 are passed over, because
        // their tint alone does not tell which colour lies behind the text.
        if (const auto* image = go.GetComponent<Engine::UIImage>();
            image != nullptr && image->Enabled() && image->SpriteImage == nullptr &&
            image->Softness <= 0.0f && image->Tint.a >= 0.85f) {
            plates.emplace_back(rect->ScreenRect(), image->Tint);
        }
        if (const auto* text = go.GetComponent<Engine::UIText>();
            text != nullptr && text->Enabled() && !text->Text.empty() && text->Tint.a > 0.5f) {
            const glm::vec2 middle = rect->ScreenRect().Center();
            // Searching from the back finds the plate drawn last, and the break keeps lower plates
            // from being compared with a text they do not touch.
            for (auto it = plates.rbegin(); it != plates.rend(); ++it) {
                if (it->first.Contains(middle)) {
                    out.push_back(
                        {here, text->Text, Engine::ContrastRatio(text->Tint, it->second)});
                    break;
                }
            }
        }
    }
    for (int i = 0; i < t.ChildCount(); ++i) {
        CollectTextContrast(t.GetChild(i), here, plates, out);
    }
}

TEST_F(LaunchTest, EveryTextOnAButtonOrPlateReadsAtFourAndAHalfToOne) {
    Launch();
    auto* ui = Managers::Resolve<UIManager>();
    // Half the needed experience gives the progress bar a visible fill, so that text standing on
    // the fill is measured too.
    data->CSD.Experience.SetValue(0.5 * Managers::Resolve<AppManagers::MMeta>()->ExpToNextLvl);
    auto check = [&](const char* screen) {
        // The second of frames lets fades and transitions finish before colours and positions are
        // read.
        runtime->RunForSeconds(1.0);
        std::vector<std::pair<Engine::UIRect, Engine::Color>> plates;
        std::vector<TextOnPlate> texts;
        CollectTextContrast(ui->GetGameObject().GetTransform(), "", plates, texts);
        // Without this, a screen on which no text was found would pass, as the loop below would
        // have nothing to check.
        EXPECT_FALSE(texts.empty()) << screen;
        for (const TextOnPlate& t : texts) {
            EXPECT_GE(t.Ratio, 4.5) << screen << ": \"" << t.Text << "\" at " << t.Path;
        }
    };
    check("gameplay");
    RunParallel(ui->ShowWindow<UI::UIWMain>());
    check("start window");
    RunParallel(ui->ShowWindow<UI::UIWGameplay>());
    auto* card = ui->ResolveUIEntity<UI::UIPWelcomeBack>();
    ASSERT_NE(card, nullptr);
    card->SetData(3600.0, 5750.0, [] {});
    RunParallel(ui->ShowPanel<UI::UIPWelcomeBack>());
    check("welcome back");
    // The panel is hidden before the round starts, so its texts and plates do not mix with those
    // of the round-end window.
    ui->HideAllPanelsOfType<UI::UIPWelcomeBack>();
    LaunchRound();
    AppCore::Events::WinConditionReached().Execute();
    check("won round");
}

TEST_F(LaunchTest, HudTellsThePlayerWhileProgressIsNotSaved) {
    auto owned = std::make_unique<SwitchableStore>();
    // The reference stays valid after the move below, because moving a unique_ptr hands over the
    // pointer and leaves the object where it is. The store is replaced before Launch so that the
    // game starts on the switchable one.
    SwitchableStore& store = *owned;
    SettingsStore::Install(std::move(owned));
    Launch();
    Engine::GameObject* notice = Hud()->GetParts().NotSavingNotice.Get();
    ASSERT_NE(notice, nullptr);
    EXPECT_FALSE(notice->ActiveInHierarchy());
    store.SavingNow = false;
    // The notice follows the store's state without any event being raised here, so a couple of
    // frames have to run before it shows.
    runtime->RunFrames(2);
    EXPECT_TRUE(notice->ActiveInHierarchy());
    // Its words read on its plate.
    const auto* plate = notice->GetComponent<Engine::UIImage>();
    const auto* words = notice->GetComponentInChildren<Engine::UIText>();
    ASSERT_NE(plate, nullptr);
    ASSERT_NE(words, nullptr);
    EXPECT_EQ(words->Text, "Progress is not being saved");
    // The contrast test above passes this notice by, since it is inactive while saving works, so
    // its colours are checked here.
    EXPECT_GE(Engine::ContrastRatio(words->Tint, plate->Tint), 4.5);
    store.SavingNow = true;  // the next save got through
    runtime->RunFrames(2);
    EXPECT_FALSE(notice->ActiveInHierarchy());
}

TEST_F(LaunchTest, DeveloperPageValuesAndLevelJumps) {
    Launch();
    AppCore::DebugOptions& page = *AppCore::DebugOptions::Current();
    page.SetCurrentMoney(-5.0);
    // A negative amount is stored as 0.
    EXPECT_EQ(data->CSD.Money.Value(), 0.0);
    page.SetCurrentMoney(1234.5);
    EXPECT_EQ(page.CurrentMoney(), 1234.5);
    EXPECT_EQ(Hud()->GetParts().MoneyLabel->Text, "1.23k");
    page.SetCurrentLevel(0);
    // Going back from level 0 stays at 0 but still launches a round. The next jump gives level 1,
    // and winning that round gives 2.
    ASSERT_TRUE(page.RunOperation("LaunchPreviousLevel"));
    runtime->RunForSeconds(3.0);
    EXPECT_EQ(page.CurrentLevel(), 0);
    EXPECT_TRUE(game->RoundRunning());
    ASSERT_TRUE(page.RunOperation("LaunchNextLevel"));
    runtime->RunForSeconds(3.0);
    EXPECT_EQ(page.CurrentLevel(), 1);
    ASSERT_TRUE(page.RunOperation("WinRound"));
    runtime->RunForSeconds(2.0);
    EXPECT_EQ(page.CurrentLevel(), 2);
    EXPECT_EQ(TopWindow(), "UIWRoundEnd");
    EXPECT_FALSE(page.RunOperation("NoSuchOperation"));
    EXPECT_FALSE(page.RunOperation("CurrentMoney"));  // a value, not an operation
}

TEST_F(LaunchTest, ResetDataEmptiesTheStoreQuitsAndTheQuitSaveWritesNothingBack) {
    Launch();
    // Start-up has already written this key. Without this check the final one could pass simply
    // because the key had never been there.
    ASSERT_TRUE(SettingsStore::Get().HasKey("RegionsData"));
    AppCore::DebugOptions::Current()->ResetData();
    runtime->RunFrames(2);
    EXPECT_TRUE(Application::QuitRequested());
    // Ending the runtime makes the objects save once more, and that save must not bring back what
    // ResetData removed. The store itself lives on, so it can be asked afterwards.
    runtime.reset();  // the quit: every object's quit handler, the saves they make
    EXPECT_FALSE(SettingsStore::Get().HasKey("RegionsData"));
}

TEST_F(LaunchTest, ReleaseBuildWithoutThePanelGoesSilentAfterStartUp) {
    struct Case {
        bool development;
        bool panel;
        bool logged;
    };
    // The shipped content with the panel switched as the case says.
    const std::filesystem::path assets =
        std::filesystem::temp_directory_path() / ("veltra-launch-" + std::to_string(getpid()));
    std::filesystem::remove_all(assets);
    std::filesystem::copy(VELTRA_ASSETS_DIR, assets, std::filesystem::copy_options::recursive);
    for (const Case c :
         {Case{false, false, false}, Case{false, true, true}, Case{true, false, true}}) {
        SCOPED_TRACE(std::string(c.development ? "development" : "release") +
                     (c.panel ? " with the panel" : " without the panel"));
        // The stream is a temporary, destroyed at the end of this statement, so the file is
        // written and closed before the scene is registered from it.
        std::ofstream(assets / "configs" / "DevConfig.json")
            << R"({"EnableDevPanel": )" << (c.panel ? "true" : "false")
            << R"(, "SkipTutorial": false, "DisableAds": false})";
        // Resetting first destroys the old runtime before the new one is built. Assigning the new
        // one directly would have both alive for a moment.
        runtime.reset();
        runtime = std::make_unique<Runtime>();
        Scenes::RegisterMainScene(assets);
        AppCore::AppCore::SetDevelopmentBuildForTesting(c.development);
        // An earlier case may have silenced the log, which would make this one fail for the wrong
        // reason.
        Log::SetEnabled(true);
        LogCapture log;
        Launch();
        Log::Error("after start-up");
        Log::Info("after start-up");
        EXPECT_EQ(log.Contains(LogLevel::Error, "after start-up"), c.logged);
        EXPECT_EQ(log.Contains(LogLevel::Info, "after start-up"), c.logged);
        Log::SetEnabled(true);
    }
    AppCore::AppCore::SetDevelopmentBuildForTesting(true);
    std::filesystem::remove_all(assets);
}

TEST_F(LaunchTest, StartWindowLaunchesOneRoundPerShowing) {
    Launch();
    int started = 0;
    Subscription s = AppCore::Events::RoundStarted().Subscribe([&] { ++started; });
    auto* ui = Managers::Resolve<UIManager>();
    RunParallel(ui->ShowWindow<UI::UIWMain>());
    runtime->RunForSeconds(1.0);
    ASSERT_EQ(TopWindow(), "UIWMain");
    auto* main = ui->ResolveUIEntity<UI::UIWMain>();
    Button* play = main->GetParts().PlayButton.Get();
    ASSERT_NE(play, nullptr);
    // Two clicks in the same frame must launch a single round, which the count of RoundStarted
    // events shows.
    play->Click();
    play->Click();
    runtime->RunForSeconds(3.0);
    EXPECT_EQ(started, 1);
    EXPECT_EQ(TopWindow(), "UIWGameplay");
}

TEST_F(LaunchTest, UpgradeButtonNeedsAParentEntityAndSellsAtExactlyItsPrice) {
    Launch();
    {
        LogCapture log;
        // With no parent entity above it, the button has to report exactly one error. The capture
        // ends with this block, so the messages of the second button are not counted.
        GameObject::Create("Loose").AddComponent<UI::UIEUpgradeButton>();
        const std::vector<std::string> errors = log.Messages(LogLevel::Error);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find("Parent UIEntity was not found"), std::string::npos) << errors[0];
    }
    // A level store of our own: the save data keeps none for upgrades.
    ObservableValue<int> level{0};
    UI::UIWGameplay* hud = Hud();
    GameObject& go = GameObject::Create("Upgrade", &hud->GetGameObject().GetTransform());
    // The object stays inactive while it is put together, so the upgrade component does not wake
    // up before its parts and level source are set.
    go.SetActive(false);
    auto& button = go.AddComponent<Button>();
    auto& name = GameObject::Create("Name", &go.GetTransform()).AddComponent<UIText>();
    auto& levelText = GameObject::Create("Level", &go.GetTransform()).AddComponent<UIText>();
    auto& cost = GameObject::Create("Cost", &go.GetTransform()).AddComponent<UIText>();
    auto& upgrade = go.AddComponent<UI::UIEUpgradeButton>();
    UI::UIEUpgradeButton::Parts parts;
    parts.Type = Configs::UpgradeType::Upgrade1;
    parts.Button = &button;
    parts.NameText = &name;
    parts.LevelText = &levelText;
    parts.CostText = &cost;
    upgrade.SetParts(parts);
    // The explicit reference return type matters: without it the lambda would return by value, and
    // a purchase could not change the level that the test reads.
    upgrade.SetLevelSource([&](Configs::UpgradeType) -> ObservableValue<int>& { return level; });
    go.SetActive(true);
    runtime->RunFrames(2);
    // The binding comes with the next opening of the parent.
    auto* ui = Managers::Resolve<UIManager>();
    // Switching to the start window and back reopens the gameplay window, which is the parent
    // entity the button binds to.
    RunParallel(ui->ShowWindow<UI::UIWMain>());
    runtime->RunForSeconds(0.5);
    RunParallel(ui->ShowWindow<UI::UIWGameplay>());
    runtime->RunForSeconds(0.5);
    EXPECT_EQ(levelText.Text, "lvl 1");  // a stored 0 is the first level
    const int price = upgrade.CurrentCost();
    EXPECT_EQ(cost.Text, std::to_string(price));
    // One coin short must disable the button and change the name's colour; exactly the price, a
    // few lines down, must enable it.
    data->CSD.Money = price - 1.0;
    EXPECT_FALSE(button.Interactable);
    EXPECT_EQ(name.Tint, parts.NameTextColorInactive);
    button.Interactable = true;  // a click that gets through anyway buys nothing
    button.Click();
    EXPECT_EQ(level.Value(), 0);
    data->CSD.Money = static_cast<double>(price);
    EXPECT_TRUE(button.Interactable);
    EXPECT_EQ(name.Tint, parts.NameTextColorActive);
    button.Click();
    EXPECT_EQ(level.Value(), 1);
    // The purchase uses up the whole amount and the next level costs more, so the button has to be
    // disabled again straight away.
    EXPECT_EQ(data->CSD.Money.Value(), 0.0);
    EXPECT_EQ(levelText.Text, "lvl 2");
    EXPECT_GT(upgrade.CurrentCost(), price);
    EXPECT_FALSE(button.Interactable);
}

TEST(LogSwitchTest, OnlyReleaseBuildsWithoutThePanelAreSilenced) {
    // Of the four combinations, the one with both arguments false silences the log.
    EXPECT_TRUE(AppCore::AppCore::ShouldSilenceLog(false, false));
    EXPECT_FALSE(AppCore::AppCore::ShouldSilenceLog(false, true));
    EXPECT_FALSE(AppCore::AppCore::ShouldSilenceLog(true, false));
    EXPECT_FALSE(AppCore::AppCore::ShouldSilenceLog(true, true));
}

// A loader whose target scene never reports start-up, so it stays up.
class LoaderTest : public ::testing::Test {
protected:
    LoaderTest() {
        SceneManager::RegisterScene("Empty", [](Scene&) {});
        GameObject& go = GameObject::Create("Loader");
        // The loader is built inactive so that it wakes up with its text and target already set.
        // DontDestroyOnLoad lets it survive the switch to the "Empty" scene, which is what keeps
        // it on screen during a load.
        go.SetActive(false);
        group = &go.AddComponent<CanvasGroup>();
        text = &GameObject::Create("Text", &go.GetTransform()).AddComponent<UIText>();
        loader = &go.AddComponent<AppCore::AppLoader>();
        loader->SetLoadingText(text);
        loader->SetTargetScene("Empty");
        SceneManager::DontDestroyOnLoad(go);
        go.SetActive(true);
    }
    Runtime runtime;
    CanvasGroup* group;
    UIText* text;
    AppCore::AppLoader* loader;
};

TEST_F(LoaderTest, TextCyclesOneTwoThreeDotsEveryThreeTenthsUntilStartUp) {
    // Each wait ends on the first frame past its 0.3 s, so a step may come a frame late.
    std::vector<std::pair<std::string, double>> changes;
    std::string last = text->Text;
    // Changes are due at 0.3, 0.6, 0.9 and 1.2 s and the fifth at 1.5 s, so stopping at 1.3 s
    // leaves exactly four.
    while (Time::TimeSinceStart() < 1.3) {
        runtime.RunFrames(1);
        if (text->Text != last) {
            last = text->Text;
            changes.emplace_back(last, Time::TimeSinceStart());
        }
    }
    const char* expected[] = {"Loading.", "Loading..", "Loading...", "Loading."};
    ASSERT_EQ(changes.size(), 4u);
    for (size_t k = 0; k < 4; ++k) {
        EXPECT_EQ(changes[k].first, expected[k]);
        const double due = 0.3 * static_cast<double>(k + 1);
        EXPECT_GE(changes[k].second, due - 1e-9);
        // Lateness adds up, because each wait starts when the one before it ended: the fourth
        // change may be four frames late, 1.2 + 4/60 or about 1.267 s, which is still inside the
        // loop's 1.3 s.
        EXPECT_LE(changes[k].second, due + static_cast<double>(k + 1) / 60.0 + 1e-9);
    }
    EXPECT_EQ(SceneManager::ActiveScene().Name(), "Empty");
    // The target scene is active by now, yet five more seconds must not remove or fade the loader:
    // it waits for the start-up flag and not for the scene switch.
    runtime.RunForSeconds(5.0);
    EXPECT_NE(SceneManager::FindObjectOfType<AppCore::AppLoader>(), nullptr);
    EXPECT_FLOAT_EQ(group->Alpha, 1.0f);
}

TEST_F(LoaderTest, AlreadyInitializedMainSceneReleasesTheLoaderAtOnce) {
    AppCore::AppCore::AppInitialized() = true;
    runtime.RunFrames(4);  // a tick, the switch, a tick
    runtime.RunForSeconds(0.25);
    // A quarter of a second should be about halfway through the fade. The wide band allows for a
    // few frames of difference in when it began; after 0.55 s in total the loader must be gone.
    EXPECT_LT(group->Alpha, 0.75f);
    EXPECT_GT(group->Alpha, 0.25f);
    runtime.RunForSeconds(0.3);
    EXPECT_EQ(SceneManager::FindObjectOfType<AppCore::AppLoader>(), nullptr);
}

TEST(RateUsTest, OpensTheStorePageOfThePackageOrRecordsItHeadless) {
    Runtime runtime;
    // Record-only mode keeps the test from opening a real browser, and the list is cleared because
    // it is shared by the whole process.
    Browser::SetRecordOnly(true);
    Browser::ClearOpened();
    GameObject& go = GameObject::Create("Operations");
    // Both components are added while the object is inactive, so the operation is already in place
    // when Operations wakes up.
    go.SetActive(false);
    go.AddComponent<AppOperations::ShowRateUsOperation>();
    go.AddComponent<Brimlet::Core::OperationsCore::Operations>();
    go.SetActive(true);
    Task<> run =
        Brimlet::Core::OperationsCore::Operations::Run<AppOperations::ShowRateUsOperation>();
    runtime.RunFrames(1);
    EXPECT_TRUE(run.IsCompleted());
    ASSERT_EQ(Browser::Opened().size(), 1u);
    const std::string& address = Browser::Opened()[0];
    // Looks for the path and the package id instead of the full address, so the test does not
    // depend on how the rest of it is written.
    EXPECT_NE(address.find("/store/apps/details?id="), std::string::npos);
    EXPECT_NE(address.find(AppOperations::ShowRateUsOperation::kPackageId), std::string::npos);
}

}  // namespace
