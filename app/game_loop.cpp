// The windowed and headless loops around the shared frame.
#include "app/game_loop.h"

#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "app/animation_demo_scene.h"
#include "app/demo_scene.h"
#include "app/frame.h"
#include "app/kit_demo_scene.h"
#include "app/popup_demo_scene.h"
#include "app/render3d_demo_scene.h"
#include "app/scenario.h"
#include "app/scenario_away.h"
#include "app/settings_setup.h"
#include "app/ui_demo_scene.h"
#include "engine/audio/audio.h"
#include "engine/core/random.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/render/font.h"
#include "engine/render/window.h"
#include "engine/services/debug_panel.h"
#include "engine/storage/file_output.h"
#include "game/scenes/kit/kit_arena_scene.h"
#include "game/scenes/loader_scene.h"
#include "game/scenes/main_scene.h"

namespace Veltra::App {
using namespace Engine;

// Sets up a run and drives Frame, which does the work of one frame, in one of two loops. Both
// loops open a window, build a Runtime and a Frame, and only then call StartGame, which applies
// the seed and font, opens the store, registers the scenes and loads the first one. The headless
// loop plays a bounded number of frames and can let a Scenario act through the frame's hooks; the
// windowed loop runs until a quit is requested. A window that cannot be opened sends the windowed
// loop to the headless one. Both return 2 when the start fails.
bool StartGame(const Options& options) {
    if (options.Seed) {
        Random::Seed(*options.Seed);
    }
    if (!options.FontPath.empty()) {
        Fonts::SetDefaultPath(options.FontPath);
    }
    if (!InstallSettingsStore(options.DataDir)) {
        std::fprintf(stderr, "veltra: the saved game cannot be used by this build (see above)\n");
        return false;
    }
    RegisterScenes(options.AssetsDir.empty() ? VELTRA_ASSETS_DIR : options.AssetsDir);
    // The name can be tested only after RegisterScenes has run, since that call makes the scenes
    // known to SceneManager.
    if (!SceneManager::HasScene(options.SceneName)) {
        std::fprintf(stderr, "veltra: unknown scene '%s' (there are MainScene and %s)\n",
                     options.SceneName.c_str(), kRenderDemoScene);
        return false;
    }
    SceneManager::LoadScene(Veltra::Scenes::FirstSceneFor(options.SceneName));
    return true;
}

namespace {

// Writes the dumps; false, with a message, when the scenario did not play out.
bool FinishScenario(const Scenario& scenario, const std::string& dumpPath) {
    const std::string text = scenario.Dumps().dump(2) + "\n";
    if (dumpPath.empty()) {
        if (std::fputs(text.c_str(), stdout) == EOF || std::fflush(stdout) != 0) {
            std::fprintf(stderr, "veltra: cannot write the dumps to the standard output\n");
            return false;
        }
    } else if (std::string error = Engine::WriteWholeFile(dumpPath, text); !error.empty()) {
        std::fprintf(stderr, "veltra: cannot write the dumps to %s\n", error.c_str());
        return false;
    }
    if (!scenario.Failure().empty()) {
        std::fprintf(stderr, "veltra: %s\n", scenario.Failure().c_str());
        return false;
    }
    if (!scenario.Finished()) {
        std::fprintf(stderr, "veltra: the scenario did not finish within the frames given\n");
        return false;
    }
    return true;
}

}  // namespace

void RegisterScenes(const std::string& assetsDir) {
    Veltra::Scenes::RegisterMainScene(assetsDir);
    RegisterRenderDemoScene();
    RegisterUIDemoScene(assetsDir);
    RegisterPopupDemoScene(assetsDir);
    RegisterRender3DDemoScene(assetsDir);
    RegisterKitDemoScene();
    RegisterAnimationDemoScene(VELTRA_MODELS_DIR);
    Veltra::Scenes::RegisterKitArenaScene(assetsDir, VELTRA_MODELS_DIR);
}

namespace {

std::unique_ptr<Engine::Runtime> NewHeadlessRuntime(std::optional<double> utcStart) {
    auto clock = std::make_unique<SimulatedClock>();
    if (utcStart) {
        clock->SetUtcStart(*utcStart);
    }
    return std::make_unique<Engine::Runtime>(std::move(clock));
}

std::unique_ptr<Frame> NewHeadlessFrame(Engine::Runtime& runtime, Window* window,
                                        const Options& options, Scenario* scenario) {
    auto frame = std::make_unique<Frame>(runtime, window, options.DevPanel);
    // Headless, the panel starts open so that screenshots show it.
    if (DebugPanel* panel = frame->Panel()) {
        panel->SetOpen(true);
        panel->Profiler().SetActive(true);
    }
    if (scenario != nullptr) {
        frame->AddBeforeStep([scenario] { scenario->BeforeFrame(); });
        frame->AddAfterStep([scenario] { scenario->AfterFrame(); });
    }
    return frame;
}

// The scenario's time away: the game quits, the stored time of its last save goes back by
// `seconds` (forward when negative: a clock set back), and the game starts again on the same
// store, its wall clock going on from where the first run's stood.
void RestartAfterAway(std::unique_ptr<Engine::Runtime>& runtime, std::unique_ptr<Frame>& frame,
                      Window* window, const Options& options, Scenario& scenario, double seconds) {
    const double utcNow = runtime->GetClock().UtcSeconds();
    runtime->Shutdown();
    frame.reset();
    runtime.reset();
    MoveStoredLastSeen(-seconds);
    runtime = NewHeadlessRuntime(utcNow);
    frame = NewHeadlessFrame(*runtime, window, options, &scenario);
    RegisterScenes(options.AssetsDir.empty() ? VELTRA_ASSETS_DIR : options.AssetsDir);
    SceneManager::LoadScene(Veltra::Scenes::FirstSceneFor(options.SceneName));
}

}  // namespace

// A headless run with a recording audio device keeps game time in step with the recording, so
// that a sound lies in the output where its game time says (within a device buffer).
class AudioPace {
public:
    void AfterFrame() {
        if (!Audio::IsOpen()) {
            return;
        }
        if (!_started) {
            _started = true;
            _timeAtStart = Time::TimeSinceStart();
            _mixedAtStart = Audio::MixedFrames();
            return;
        }
        const double elapsed = Time::TimeSinceStart() - _timeAtStart;
        const auto wanted = _mixedAtStart + static_cast<int64_t>(elapsed * Audio::SampleRate());
        // A device that stopped taking samples slows the run down, but never stops it.
        Audio::WaitUntilMixed(wanted, 0.5);
    }

private:
    bool _started = false;
    double _timeAtStart = 0.0;
    int64_t _mixedAtStart = 0;
};

int RunHeadless(const Options& options, bool displayMissing) {
    std::unique_ptr<Scenario> scenario;
    if (!options.ScriptPath.empty()) {
        std::string problem;
        scenario = Scenario::Load(
            options.ScriptPath, problem,
            glm::vec2(static_cast<float>(options.Width), static_cast<float>(options.Height)));
        if (!scenario) {
            std::fprintf(stderr, "veltra: %s\n", problem.c_str());
            return 2;
        }
    }
    // The runtime comes before the window and the frame, and goes after them.
    std::unique_ptr<Runtime> runtime = NewHeadlessRuntime(std::nullopt);
    std::string error;
    WindowOptions windowOptions;
    windowOptions.Width = options.Width;
    windowOptions.Height = options.Height;
    windowOptions.Headless = true;
    std::unique_ptr<Window> window = Window::Open(windowOptions, &error);
    if (window == nullptr) {
        if (!options.ScreenshotPath.empty()) {
            std::fprintf(stderr, "veltra: no offscreen renderer (%s); cannot take a screenshot\n",
                         error.c_str());
            return 1;
        }
        std::fprintf(stderr, "veltra: no offscreen renderer (%s); frames are not drawn\n",
                     error.c_str());
    }
    std::unique_ptr<Frame> frame =
        NewHeadlessFrame(*runtime, window.get(), options, scenario.get());
    if (!StartGame(options)) {
        return 2;
    }
    // A scenario runs to its end, within an hour of game time unless --frames says otherwise.
    const int frames = options.Frames.value_or(scenario ? 60 * 60 * 60 : 180);
    const char* mode = displayMissing ? "No display found" : "Headless";
    if (scenario) {
        std::printf("%s: playing the scenario %s (at most %d frames).\n", mode,
                    options.ScriptPath.c_str(), frames);
    } else {
        std::printf("%s: running headless for %d frames (%.2f s simulated).\n", mode, frames,
                    frames / 60.0);
    }
    int status = 0;
    AudioPace audioPace;
    // Nobody looks at a headless frame unless it is the screenshot's: play runs every frame,
    // drawing only when asked.
    for (int i = 0; i < frames && !runtime->QuitRequested(); ++i) {
        frame->Play();
        if (scenario) {
            if (const std::optional<double> away = scenario->TakeAway()) {
                RestartAfterAway(runtime, frame, window.get(), options, *scenario, *away);
                audioPace = AudioPace();
                continue;
            }
        }
        audioPace.AfterFrame();
        const bool last =
            i + 1 == frames || runtime->QuitRequested() || (scenario && scenario->Finished());
        const bool shoot = last && !options.ScreenshotPath.empty();
        if (options.DrawEveryFrame || shoot) {
            frame->Draw(shoot);
            if (shoot && !frame->Screenshot(options.ScreenshotPath)) {
                status = 1;
            }
            frame->Present();
        }
        if (scenario && scenario->Finished()) {
            break;
        }
    }
    // The last sounds of a recorded run reach the recording.
    Audio::Drain(3.0);
    std::printf("Ran %lld frames; scene '%s'.\n", static_cast<long long>(Time::FrameCount()),
                SceneManager::ActiveScene().Name().c_str());
    if (scenario) {
        status = FinishScenario(*scenario, options.DumpPath) ? status : 1;
    }
    return status;
}

int RunWindowed(const Options& options) {
    std::string error;
    WindowOptions windowOptions;
    windowOptions.Width = options.Width;
    windowOptions.Height = options.Height;
    std::unique_ptr<Window> window = Window::Open(windowOptions, &error);
    if (window == nullptr) {
        std::fprintf(stderr, "veltra: no window (%s); running headless instead.\n", error.c_str());
        return RunHeadless(options, true);
    }
    Runtime runtime(std::make_unique<SystemClock>());
    if (options.TargetFps) {
        Time::FixTargetFrameRate(*options.TargetFps);
    }
    Frame frame(runtime, window.get(), options.DevPanel);
    if (!StartGame(options)) {
        return 2;
    }
    // A phone's battery goes on what is drawn: a frame that shows what the screen shows
    // already is not drawn, motion nobody asked for comes at a lower rate, and a hidden window
    // draws nothing and wakes a few times a second.
    frame.SkipUnchangedFrames(true);
    frame.PaceAmbientMotion(true);
    constexpr int kHiddenWakeMilliseconds = 100;
    int status = 0;
    while (!runtime.QuitRequested()) {
        frame.Play();
        const bool shoot = !options.ScreenshotPath.empty() && options.Frames &&
                           Time::FrameCount() == *options.Frames;
        if (!shoot && window->Hidden()) {
            SdlEventPump::WaitForEvent(kHiddenWakeMilliseconds);
            continue;
        }
        if (frame.Draw(shoot)) {
            if (shoot && !frame.Screenshot(options.ScreenshotPath)) {
                status = 1;
            }
            frame.Present();
        }
    }
    return status;
}

}  // namespace Veltra::App
