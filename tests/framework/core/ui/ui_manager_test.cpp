// The UI manager: layers, creation and registration, the entity lifecycle and window navigation.
#include <gtest/gtest.h>

#include "engine/core/time.h"
#include "engine/input/event_system.h"
#include "engine/input/input.h"
#include "engine/render/screen.h"
#include "engine/ui/button.h"
#include "framework/core/extensions/iobservable_extension.h"
#include "framework/core/ui/ui_hierarchy_container.h"
#include "framework/core/ui/uim.h"
#include "tests/framework/core/ui/ui_test_support.h"

namespace Veltra::UI::Testing {
// Drives a UI manager through whole scenarios: building layers, creating and registering entities,
// showing and hiding panels and windows, fading, and clicking a button. Templates are registered
// by name first, then a configuration says which names to create and whether at start-up or later,
// and tests look the results up by class. They check the shared journal of entity callbacks, the
// captured log, the canvases and the returned tasks. Animations and waits advance with runtime
// steps, so a frame count picks the moment to look; the sums work out at sixty frames to a second.
class UIPNeverCreated : public Journaled<Brimlet::Core::UI::UIDefaultPanel> {};

// Waits in its creation step for window B, as a panel bound to a window would.
template <int N>
class UIPWaitsForB : public Brimlet::Core::UI::UIDefaultPanel {
public:
    // Stays null until the wait in the creation step ends, so a panel that missed the window's
    // registration shows up as a null here.
    UIWB* Found = nullptr;

protected:
    Engine::Task<> OnCreation() override {
        Found = co_await Brimlet::Core::UI::Manager::UIM::ResolveUIEntityAsync<UIWB>();
    }
};
}  // namespace Veltra::UI::Testing

namespace {
using namespace Engine;
using namespace Veltra::UI::Testing;
using Brimlet::Core::UI::UIEntity;
using Brimlet::Core::UI::UIEntityData;
using Brimlet::Core::UI::UIPanel;
using Brimlet::Core::UI::UIWindow;
using Brimlet::Core::UI::Manager::UIM;
using Brimlet::Core::UI::Manager::UIManager;
using Brimlet::Core::UI::Manager::UIManagerSettings;
using Strings = std::vector<std::string>;

struct UIManagerTest : UIFixture {
    UIManagerTest() {
        // Both windows name the same accompanying panel, which lets the window stack test tell a
        // panel that stays across a switch from one that goes.
        RegisterEntityTemplate<UIWA>(
            "A", [](GameObject&, UIWA& a) { a.AddAccompanyingPanel<UIPDependent>(); });
        RegisterEntityTemplate<UIWB>(
            "B", [](GameObject&, UIWB& b) { b.AddAccompanyingPanel<UIPDependent>(); });
        RegisterEntityTemplate<UIPDependent>("P");
        RegisterEntityTemplate<UIPOtherDependent>("Q");
        RegisterEntityTemplate<UIPPopUp>("PopUp");
        RegisterEntityTemplate<UIPDefault>("Default");
        RegisterEntityTemplate<UIPUnder>("Under");
        RegisterEntityTemplate<UIPOnTop>("OnTop");
        RegisterEntityTemplate<UIPSelf>("Self");
    }

    // Every entity created at start-up and registered.
    UIManager& BuildAll(UIManagerSettings settings = {}) {
        std::vector<UIEntityData> entries;
        for (const char* name :
             {"A", "B", "P", "Q", "PopUp", "Default", "Under", "OnTop", "Self"}) {
            // The flag asks for creation at start-up; false defers the entity to a later frame.
            entries.push_back({name, true});
        }
        // Replaces any configuration the caller put in the settings, so pass other options here
        // and use WithConfig with BuildManager for a custom entity list.
        settings.Config = Config(entries);
        UIManager& m = BuildManager(std::move(settings));
        runtime.Step();
        // Drops what creation wrote, so a test's expected journal starts with its own first
        // action.
        Journal().clear();
        return m;
    }

    static UIManagerSettings WithConfig(std::shared_ptr<Brimlet::Core::UI::UIConfig> config) {
        UIManagerSettings settings;
        settings.Config = std::move(config);
        return settings;
    }
    static UIManagerSettings NoFadeBlocking() {
        UIManagerSettings settings;
        // Keeps the fade image from catching touches, whatever its opacity.
        settings.RaycastFadeImg = false;
        return settings;
    }
    // Visibility is judged by the canvas, as a hidden entity stays registered and can still be
    // resolved.
    bool CanvasOn(UIEntity& e) { return e.GetGameObject().GetComponent<Canvas>()->Enabled(); }
};

TEST_F(UIManagerTest, LayersAreBuiltInOrderAndEachKindLandsInItsOwn) {
    UIManager& m = BuildAll();
    Strings names;
    for (int i = 0; i < m.GetTransform().ChildCount(); ++i) {
        names.push_back(m.GetTransform().GetChild(i).GetGameObject().Name());
    }
    // Siblings are drawn in this order, so the fade image has to come last to cover the rest.
    EXPECT_EQ(names, (Strings{"DefaultParent", "UnderWindowPanels", "Windows", "DefaultPanels",
                              "PopUpPanels", "OnTopPanels", "Transitions", "FadeImage"}));
    // The direct parent of an entity is its layer object, so the parent's name tells where the
    // manager put it.
    auto layerOf = [](UIEntity& e) { return e.GetTransform().Parent()->GetGameObject().Name(); };
    EXPECT_EQ(layerOf(Resolve<UIWA>()), "Windows");
    EXPECT_EQ(layerOf(Resolve<UIPDependent>()), "DefaultPanels");
    EXPECT_EQ(layerOf(Resolve<UIPSelf>()), "DefaultPanels");
    EXPECT_EQ(layerOf(Resolve<UIPDefault>()), "DefaultPanels");
    EXPECT_EQ(layerOf(Resolve<UIPPopUp>()), "PopUpPanels");
    EXPECT_EQ(layerOf(Resolve<UIPUnder>()), "UnderWindowPanels");
    EXPECT_EQ(layerOf(Resolve<UIPOnTop>()), "OnTopPanels");
    // Keys are exact classes.
    EXPECT_EQ(m.ResolveUIEntity<UIPanel>(), nullptr);
    EXPECT_EQ(m.ResolveUIEntity<UIWindow>(), nullptr);
    // Creation at start-up does not show an entity; its canvas stays off until a show call.
    EXPECT_FALSE(CanvasOn(Resolve<UIWA>()));
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

// Adds no layers of its own, so the manager finds no place for a window.
struct EmptyLayers final : Brimlet::Core::UI::UIHierarchyContainer {};

TEST_F(UIManagerTest, EmptyOverrideLeavesEveryEntityUnderTheDefaultParent) {
    UIManagerSettings settings;
    settings.HierarchyOverride = std::make_shared<EmptyLayers>();
    settings.Config = Config({{"A", true}});
    UIManager& m = BuildManager(settings);
    runtime.Step();
    // Five fewer than the eight children of the full hierarchy above.
    EXPECT_EQ(m.GetTransform().ChildCount(), 3);
    // The missing layer is logged but not fatal: the window is still created, registered and
    // resolvable.
    EXPECT_EQ(Resolve<UIWA>().GetTransform().Parent(), m.DefaultEntitiesParent());
    EXPECT_EQ(log.Messages(LogLevel::Error),
              (Strings{"<b>[UIManager]:</b> Couldnt find hierarchy object for entity of type "
                       "Veltra::UI::Testing::UIWA. EntityName: A"}));
}

TEST_F(UIManagerTest, WithoutAConfigurationTheManagerRemovesItself) {
    UIManager& m = BuildManager({});
    // Taken before the step, because the manager component is gone afterwards and its reference
    // must not be used again.
    GameObject& root = m.GetGameObject();
    runtime.Step();
    EXPECT_EQ(root.GetComponent<UIManager>(), nullptr);
    EXPECT_EQ(log.Messages(LogLevel::Error),
              (Strings{"<b>[UIManager]:</b> UIConfig should be stated!",
                       "<b>[UIManager]:</b> Self destructed."}));
    // It has also left the managers' own lookup, so no one can resolve a removed manager.
    EXPECT_EQ(Brimlet::Core::ManagersCore::Managers::Resolve<UIManager>(), nullptr);
}

TEST_F(UIManagerTest, DeferredEntitiesComeOnePerFrameAndWaitersGetThemInThatFrame) {
    UIManager& m = BuildManager(WithConfig(Config({{"A", false}, {"", true}, {"B", false}})));
    // No entry with a template is marked for start-up: the first deferred one comes at once.
    EXPECT_NE(m.ResolveUIEntity<UIWA>(), nullptr);
    // Asked for before B exists, so the task has to be completed by the registration itself,
    // within the same step that creates B.
    Task<UIWB*> wait = m.ResolveUIEntityAsync<UIWB>();
    EXPECT_FALSE(wait.IsCompleted());
    runtime.Step();
    ASSERT_TRUE(wait.IsCompleted());
    EXPECT_EQ(wait.Result(), m.ResolveUIEntity<UIWB>());
    Task<UIWA*> registered = m.ResolveUIEntityAsync<UIWA>();
    EXPECT_TRUE(registered.IsCompleted());  // no frame waited
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

TEST_F(UIManagerTest, RegistrationWaitTimesOutAfterThirtySecondsOfRealTime) {
    UIManager& m = BuildAll();
    // With scaled time stopped, the timeout can only come from real time.
    Time::SetTimeScale(0.0);
    Task<UIEntity*> wait =
        m.ResolveUIEntityAsync(Brimlet::Core::UI::UIEntityType::Of<UIPNeverCreated>());
    // Thirty seconds at sixty frames are 1800 frames. After 1799 the wait is still pending, and
    // the next step ends it with null and one error.
    runtime.RunFrames(30 * 60 - 1);
    EXPECT_FALSE(wait.IsCompleted());
    runtime.Step();
    ASSERT_TRUE(wait.IsCompleted());
    EXPECT_EQ(wait.Result(), nullptr);
    EXPECT_EQ(
        log.Messages(LogLevel::Error),
        (Strings{
            "<b>[UIManager]:</b> Awaiting for UI Entity (Veltra::UI::Testing::UIPNeverCreated) "
            "registration timed out!"}));
    // The time scale is static and not part of the manager, so it is put back by hand.
    Time::SetTimeScale(1.0);
}

TEST_F(UIManagerTest, PanelsWaitingForOneWindowAllSeeIt) {
    // The first panel's own registration happens inside the window's notification.
    RegisterEntityTemplate<UIPWaitsForB<1>>("W1");
    // Each number makes a separate class and so a separate key; with one shared class, the second
    // and third panels would be destroyed as duplicates.
    RegisterEntityTemplate<UIPWaitsForB<2>>("W2");
    RegisterEntityTemplate<UIPWaitsForB<3>>("W3");
    // B is deferred while the three panels are created at start-up, so they are already waiting
    // when it registers.
    UIManager& m =
        BuildManager(WithConfig(Config({{"W1", true}, {"W2", true}, {"W3", true}, {"B", false}})));
    runtime.RunFrames(3);
    UIWB* b = m.ResolveUIEntity<UIWB>();
    ASSERT_NE(b, nullptr);
    auto* w1 = m.ResolveUIEntity<UIPWaitsForB<1>>();
    auto* w2 = m.ResolveUIEntity<UIPWaitsForB<2>>();
    auto* w3 = m.ResolveUIEntity<UIPWaitsForB<3>>();
    ASSERT_TRUE(w1 && w2 && w3);
    EXPECT_EQ(w1->Found, b);
    EXPECT_EQ(w2->Found, b);
    EXPECT_EQ(w3->Found, b);
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

TEST_F(UIManagerTest, SecondInstanceOfARegisteredClassIsDestroyed) {
    // The same template is listed twice: the start-up entry registers first, and the deferred one
    // arrives in a later frame to find its class taken.
    UIManager& m = BuildManager(WithConfig(Config({{"A", true}, {"A", false}})));
    UIWA* first = m.ResolveUIEntity<UIWA>();
    runtime.RunFrames(3);
    EXPECT_EQ(m.ResolveUIEntity<UIWA>(), first);
    EXPECT_EQ(log.Messages(LogLevel::Error),
              (Strings{"<b>[UIManager]:</b> Couldn't register ui entity Veltra::UI::Testing::UIWA "
                       "-> Another instance of this entity is already registered."}));
    // Counts the objects in the layer, since a rejected instance left in the scene would not show
    // in the lookup.
    EXPECT_EQ(m.LayerFor(UIWindow::StaticType())->ChildCount(), 1);
}

TEST_F(UIManagerTest, ShowWithoutAnimationRunsTheWholeSequenceInOneCall) {
    UIManager& m = BuildAll();
    Strings signals;
    auto s1 = m.UiEntityShowBegin.Subscribe(
        [&](UIEntity* e) { signals.push_back("begin " + e->GetGameObject().Name()); });
    auto s2 = m.UiEntityShowEnd.Subscribe(
        [&](UIEntity* e) { signals.push_back("end " + e->GetGameObject().Name()); });
    Task<> show = m.ShowPanel<UIPPopUp>(false);
    // No step has run: without animation, the callbacks, signals and canvas change all happen
    // inside the call.
    ASSERT_TRUE(show.IsCompleted());
    EXPECT_EQ(Journal(), (Strings{"PopUp.OnShowBegin", "PopUp.OnShowEnd"}));
    EXPECT_EQ(signals, (Strings{"begin PopUp", "end PopUp"}));
    EXPECT_TRUE(Resolve<UIPPopUp>().IsOpen().Value());
    EXPECT_TRUE(CanvasOn(Resolve<UIPPopUp>()));
}

TEST_F(UIManagerTest, HideRightAfterShowCutsTheShowShort) {
    UIManager& m = BuildAll();
    auto& popup = Resolve<UIPPopUp>();
    // Half a second is thirty frames, so the forty run below are enough for the hide to finish.
    popup.AnimationSeconds = 0.5f;
    Task<> show = m.ShowPanel<UIPPopUp>();
    Task<> hide = m.HidePanel(&popup);
    EXPECT_TRUE(show.IsCompleted());  // ended by the cancellation, without OnShowEnd
    runtime.RunFrames(40);
    Finish(hide);
    EXPECT_EQ(Journal(), (Strings{"PopUp.OnShowBegin", "PopUp.OnHideBegin", "PopUp.OnHideEnd"}));
    EXPECT_FALSE(CanvasOn(popup));
}

TEST_F(UIManagerTest, ShowDuringAHideKeepsTheCanvasOnAndEndsTheHideEarly) {
    UIManager& m = BuildAll();
    auto& popup = Resolve<UIPPopUp>();
    Finish(m.ShowPanel<UIPPopUp>(false));
    popup.AnimationSeconds = 0.5f;
    Task<> hide = m.HidePanel(&popup);
    // Ten of the hide's thirty frames, so the show arrives while the hide is under way.
    runtime.RunFrames(10);
    Task<> show = m.ShowPanel(&popup, true);
    EXPECT_TRUE(CanvasOn(popup));
    runtime.RunFrames(40);
    Finish(show);
    Finish(hide);
    // There is no OnHideEnd: the interrupted hide ends without it, and so never gets to switch the
    // canvas off under the new show.
    EXPECT_EQ(Journal(), (Strings{"PopUp.OnShowBegin", "PopUp.OnShowEnd", "PopUp.OnHideBegin",
                                  "PopUp.OnShowBegin", "PopUp.OnShowEnd"}));
    // The panel is listed once, although it was shown twice.
    EXPECT_EQ(m.ShowedPanels(), (std::vector<UIPanel*>{&popup}));
}

TEST_F(UIManagerTest, ShowingAShownPanelChangesNothing) {
    UIManager& m = BuildAll();
    Finish(m.ShowPanel<UIPDefault>(false));
    Finish(m.ShowPanel<UIPSelf>(false));
    Journal().clear();
    Finish(m.ShowPanel<UIPDefault>(false));
    EXPECT_TRUE(Journal().empty());
    // Still drawn below the later one.
    EXPECT_LT(Resolve<UIPDefault>().GetTransform().GetSiblingIndex(),
              Resolve<UIPSelf>().GetTransform().GetSiblingIndex());
    // Hiding a panel that is not shown completes at once and calls nothing on it.
    Task<> hide = m.HidePanel(&Resolve<UIPPopUp>());
    EXPECT_TRUE(hide.IsCompleted());
    EXPECT_TRUE(Journal().empty());
}

TEST_F(UIManagerTest, WindowStackAndWindowDependentPanels) {
    UIManager& m = BuildAll();
    Task<> a = m.ShowWindow<UIWA>();
    runtime.Step();
    Finish(a);
    // Shown by hand and named by neither window, so it is the one expected to go when the window
    // changes.
    Finish(m.ShowPanel<UIPOtherDependent>(false));
    auto& p = Resolve<UIPDependent>();
    EXPECT_EQ(m.CurrentWindow().Value().Get(), &Resolve<UIWA>());
    EXPECT_EQ(m.ShowedPanels(), (std::vector<UIPanel*>{&p, &Resolve<UIPOtherDependent>()}));

    Journal().clear();
    Task<> b = m.ShowWindow<UIWB>();
    runtime.Step();
    Finish(b);
    // P accompanies both windows and stays; Q does not and goes.
    EXPECT_EQ(Journal(), (Strings{"A.OnHideBegin", "A.OnHideEnd", "Q.OnHideBegin", "Q.OnHideEnd",
                                  "B.OnShowBegin", "B.OnShowEnd"}));
    EXPECT_EQ(m.ShowedPanels(), (std::vector<UIPanel*>{&p}));
    // A is hidden but keeps its place beneath B, ready for going back.
    EXPECT_EQ(m.WindowsStack().size(), 2u);

    // Being on the stack is not enough to be hidden: A is not the open window, so the call warns
    // and leaves the stack as it was.
    Finish(m.HideWindow(&Resolve<UIWA>(), true));
    EXPECT_EQ(log.Messages(LogLevel::Warning),
              (Strings{"<b>[UIManager]:</b> Couldn't hide Veltra::UI::Testing::UIWA window. It "
                       "is not opened."}));

    Journal().clear();
    // Hiding the top window takes it off the stack, from two entries to one, and shows the window
    // beneath it again.
    Finish(m.HideWindow(&Resolve<UIWB>(), true));
    runtime.Step();
    EXPECT_EQ(m.CurrentWindow().Value().Get(), &Resolve<UIWA>());
    EXPECT_EQ(m.WindowsStack().size(), 1u);
    EXPECT_EQ(Journal(), (Strings{"B.OnHideBegin", "B.OnHideEnd", "A.OnShowBegin", "A.OnShowEnd"}));

    // With nothing left beneath, the current window becomes null and the accompanying panel goes
    // too.
    Finish(m.HideCurrentWindow(true));
    runtime.Step();
    EXPECT_EQ(m.CurrentWindow().Value().Get(), nullptr);
    EXPECT_TRUE(m.ShowedPanels().empty());
    EXPECT_FALSE(CanvasOn(p));
}

TEST_F(UIManagerTest, ShowingTheCurrentWindowAgainPushesItTwice) {
    UIManager& m = BuildAll();
    Finish(m.ShowWindow<UIWA>());
    Journal().clear();
    // Gets no special treatment: the window is hidden and shown again like any other, and the
    // stack then holds it twice.
    Finish(m.ShowWindow<UIWA>());
    EXPECT_EQ(m.WindowsStack().size(), 2u);
    EXPECT_EQ(Journal(), (Strings{"A.OnHideBegin", "A.OnHideEnd", "A.OnShowBegin", "A.OnShowEnd"}));
}

TEST_F(UIManagerTest, PreviousWindowHidesWithoutAnimationButTheNewOneAnimates) {
    UIManager& m = BuildAll();
    Resolve<UIWA>().AnimationSeconds = 0.5f;
    Resolve<UIWB>().AnimationSeconds = 0.5f;
    Task<> a = m.ShowWindow<UIWA>();
    runtime.RunFrames(40);
    Finish(a);
    // The false takes the animation off the window being left, not off the one being shown.
    Task<> b = m.ShowWindow<UIWB>(false);
    EXPECT_FALSE(b.IsCompleted());  // A went at once; B is animating
    EXPECT_FALSE(CanvasOn(Resolve<UIWA>()));
    runtime.RunFrames(40);
    Finish(b);
}

TEST_F(UIManagerTest, HideAllPanelsOfTypeSparesTheExceptionsAndHideAllUIWarnsWithoutAWindow) {
    UIManager& m = BuildAll();
    for (UIPanel* p :
         std::vector<UIPanel*>{&Resolve<UIPPopUp>(), &Resolve<UIPDefault>(), &Resolve<UIPSelf>()}) {
        Finish(m.ShowPanel(p, false));
    }
    // Matches derived classes, unlike the lookup by exact class, so asking for the base panel type
    // reaches the popup and the self panel; the listed exception stays.
    m.HideAllPanelsOfType<UIPanel>({&Resolve<UIPDefault>()});
    runtime.Step();
    EXPECT_EQ(m.ShowedPanels(), (std::vector<UIPanel*>{&Resolve<UIPDefault>()}));
    // Having no open window brings a warning but does not stop the remaining panel from being
    // hidden.
    m.HideAllUI();
    runtime.Step();
    EXPECT_TRUE(m.ShowedPanels().empty());
    EXPECT_EQ(log.Messages(LogLevel::Warning),
              (Strings{"<b>[UIManager]:</b> Nothing to hide. There is no open window."}));
}

TEST_F(UIManagerTest, MissingTransitionKeyShowsTheWindowPlainly) {
    UIManager& m = BuildAll();
    // The configuration has no transition under this key, so the manager logs an error and still
    // shows the window.
    Task<> t = m.ShowWindowWithTransition<UIWA>("CrossFade");
    runtime.Step();
    Finish(t);
    EXPECT_EQ(m.CurrentWindow().Value().Get(), &Resolve<UIWA>());
    EXPECT_EQ(log.Messages(LogLevel::Error),
              (Strings{"<b>[UIManager]:</b> Transition with key=\"CrossFade\" not found in "
                       "UIConfig!"}));
    // Asking for a missing transition by itself also logs an error, the second one, and there is
    // no window to fall back on.
    Finish(m.ShowTransition("Swirl"));
    EXPECT_EQ(log.Count(LogLevel::Error), 2u);
}

TEST_F(UIManagerTest, FadeCoversAndBlocksAndANewFadeTakesOverFromTheLevelReached) {
    UIManager& m = BuildAll();
    EXPECT_EQ(m.FadeCG()->Alpha, 1.0f);  // starts faded
    EXPECT_TRUE(m.FadeImage()->RaycastTarget);
    // A duration of zero finishes inside the call, so opacity and touch blocking can be checked
    // without a step.
    Finish(m.FadeOut(0.0f));
    EXPECT_EQ(m.FadeCG()->Alpha, 0.0f);
    EXPECT_FALSE(m.FadeImage()->RaycastTarget);
    Finish(m.Fade(0.0f));
    EXPECT_TRUE(m.FadeImage()->RaycastTarget);

    Task<> out = m.FadeOut(1.0f);
    runtime.RunFrames(30);
    // Thirty frames are half of the one-second fade, so opacity has gone from 1 to about 0.5; the
    // tolerance equals three frames of change.
    EXPECT_NEAR(m.FadeCG()->Alpha, 0.5f, 0.05f);
    Task<> in = m.Fade(0.5f);
    // With the thirty frames before, this makes ninety, well past the sixtieth frame where the
    // first fade would have ended. An unblocking still pending from it would have shown by now.
    runtime.RunFrames(60);
    EXPECT_EQ(m.FadeCG()->Alpha, 1.0f);
    EXPECT_TRUE(m.FadeImage()->RaycastTarget);  // the first fade's unblocking never came
    Finish(in);
    Finish(out);

    // Fades run on scaled time, unlike the registration wait. In 120 frames, four times the length
    // of this fade, the opacity does not move.
    Time::SetTimeScale(0.0);
    Task<> stuck = m.FadeOut(0.5f);
    runtime.RunFrames(120);
    EXPECT_FALSE(stuck.IsCompleted());
    EXPECT_EQ(m.FadeCG()->Alpha, 1.0f);
    Time::SetTimeScale(1.0);
}

TEST_F(UIManagerTest, FadeImageNeverBlocksWhenToldNotTo) {
    UIManager& m = BuildAll(NoFadeBlocking());
    // The image is fully opaque at this point, yet it lets touches through.
    EXPECT_FALSE(m.FadeImage()->RaycastTarget);
    Finish(m.Fade(0.0f));
    EXPECT_FALSE(m.FadeImage()->RaycastTarget);
}

// A button in a popup, clicked through the event system.
struct UIInputTest : UIManagerTest {
    // Counts clicks from the button's own stream; uiClicks counts those the manager reports for
    // its UI. One tap should raise both by one.
    int clicks = 0;
    int uiClicks = 0;
    // Held by the fixture so that the subscriptions outlive the call to Wire.
    Subscription a, b;

    UIInputTest() {
        Screen::Set(400, 800);
        // Input state is static, so touches from an earlier test are cleared before the event
        // system is created.
        Input::Reset();
        GameObject::Create("EventSystem").AddComponent<EventSystem>();
        // The base constructor has already registered this name; registering it again replaces the
        // plain popup with one that holds a button.
        RegisterEntityTemplate<UIPPopUp>("PopUp", [](GameObject& go, UIPPopUp&) {
            GameObject& button = GameObject::Create("Button", &go.GetTransform());
            auto& rt = button.AddComponent<RectTransform>();
            // On the 400 by 800 screen, a tap at {200, 400} is the middle of the screen and hits
            // the button, while {20, 20} misses it.
            rt.SizeDelta = {200.0f, 100.0f};
            button.AddComponent<UIImage>();
            button.AddComponent<Button>();
        });
    }
    void Tap(glm::vec2 p) {
        // Press and release are fed in separate frames under the same touch id, each followed by a
        // step so that the event system sees both halves of the click.
        Input::BeginFrame();
        Input::FeedTouchDown(1, p);
        runtime.Step();
        Input::BeginFrame();
        Input::FeedTouchUp(1, p);
        runtime.Step();
    }
    void Wire() {
        // Needs the popup to exist, so call BuildAll before Wire.
        auto* button = Resolve<UIPPopUp>().GetGameObject().GetComponentInChildren<Button>();
        a = button->OnClickAsObservable().Subscribe([this] { ++clicks; });
        b = manager->UiButtonClicked.AsObservable().Subscribe([this] { ++uiClicks; });
    }
};

TEST_F(UIInputTest, FadeAndInteractabilityBlockClicksThatOtherwiseReachTheButton) {
    UIManager& m = BuildAll();
    Wire();
    Finish(m.ShowPanel<UIPPopUp>(false));
    Tap({200.0f, 400.0f});
    EXPECT_EQ(clicks, 0);  // covered by the start fade
    Finish(m.FadeOut(0.0f));
    Tap({200.0f, 400.0f});
    EXPECT_EQ(clicks, 1);
    // The manager's stream carries the same tap, once.
    EXPECT_EQ(uiClicks, 1);
    Tap({20.0f, 20.0f});  // beside the button
    EXPECT_EQ(clicks, 1);
    // Blocks the same point that has just worked, with the popup still shown and the fade still
    // clear.
    m.SetAllUiInteractable(false);
    Tap({200.0f, 400.0f});
    EXPECT_EQ(clicks, 1);
    m.SetAllUiInteractable(true);
    Finish(m.HidePanel(&Resolve<UIPPopUp>(), false));
    Tap({200.0f, 400.0f});
    EXPECT_EQ(clicks, 1);  // hidden: its raycaster is off
}

TEST_F(UIInputTest, FirstClickStreamDeliversOnceThenCompletes) {
    BuildAll();
    auto* button = Resolve<UIPPopUp>().GetGameObject().GetComponentInChildren<Button>();
    int got = 0;
    bool completed = false;
    auto s = Brimlet::Core::Extensions::IObservableExtension::OnFirstClickAsObservable(*button)
                 .Subscribe([&] { ++got; }, [&] { completed = true; });
    // Calls the button directly, past the event system, so neither the hidden popup nor the start
    // fade stands in the way. The second click must find the stream already completed.
    button->Click();
    button->Click();
    EXPECT_EQ(got, 1);
    EXPECT_TRUE(completed);
}

TEST_F(UIManagerTest, FacadeReportsAMissingManager) {
    // Called before a manager is built: the facade logs an error and returns instead of failing.
    UIM::SetFadeColor(Color::White());
    EXPECT_EQ(log.Messages(LogLevel::Error),
              (Strings{"[MUI]: Action failed. UI Manager is not initialized yet."}));
    UIManager& m = BuildAll();
    UIM::SetFadeColor(Color(1.0f, 0.0f, 0.0f, 0.2f));
    // The given alpha of 0.2 is dropped and the tint stays opaque, since the canvas group's alpha
    // sets how far the fade covers.
    EXPECT_EQ(m.FadeImage()->Tint, Color(1.0f, 0.0f, 0.0f, 1.0f));
}

TEST_F(UIManagerTest, ValidationEmptiesTemplatesWithoutTheRightScript) {
    // Has the common entity parts but neither a window nor a transition script, so it is wrong in
    // both places the configuration uses it.
    Templates::Register("Plain", [](GameObject& go) { AddEntityParts(go); });
    auto config = Config({{"Plain", true}, {"A", true}}, {{"CrossFade", "Plain"}});
    config->Validate();
    // The template name is emptied but the entry stays, so the valid entry keeps its index.
    EXPECT_EQ(config->UIEntities[0].Prefab, "");
    EXPECT_EQ(config->UIEntities[1].Prefab, "A");
    // The key survives with an empty value, so the lookup still finds it.
    EXPECT_EQ(config->Transitions.At("CrossFade"), "");
    EXPECT_EQ(log.Messages(LogLevel::Error),
              (Strings{"[UIConfig]: Plain should contain attached UIWindow script.",
                       "[UIConfig]: Plain should contain attached UITransition script."}));
}

}  // namespace
