// The frame loop.
#include "app/game_loop.h"

#include <SDL.h>

#include <cstdio>
#include <memory>
#include <string>

#include "app/demo_scene.h"
#include "app/scenario.h"
#include "app/settings_setup.h"
#include "app/ui_demo_scene.h"
#include "engine/core/application.h"
#include "engine/core/random.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/input/sdl_input_feed.h"
#include "engine/render/font.h"
#include "engine/render/scene_drawer.h"
#include "engine/render/window.h"
#include "engine/services/debug_panel.h"
#include "engine/ui/ui_drawer.h"
#include "game/scenes/main_scene.h"

namespace Veltra::App {
namespace {
using namespace Engine;

// Events of the window itself; pointer events go to the panel first, then to Input.
void PumpEvents(Window* window, DebugPanel* panel) {
    Input::BeginFrame();
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        if (event.type == SDL_QUIT) {
            Application::Quit();
        } else if (event.type == SDL_APP_WILLENTERBACKGROUND) {
            Runtime::Current().NotifyApplicationPause(true);
        } else if (event.type == SDL_APP_DIDENTERFOREGROUND) {
            Runtime::Current().NotifyApplicationPause(false);
        } else if (event.type == SDL_WINDOWEVENT &&
                   event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED && window != nullptr) {
            window->RefreshSize();
        }
        if (panel != nullptr && panel->HandleEvent(event)) {
            continue;
        }
        FeedSdlEvent(event);
    }
}

bool Screenshot(const Window& window, const std::string& path, int64_t frame) {
    std::string error;
    if (!window.SaveScreenshot(path, &error)) {
        std::fprintf(stderr, "veltra: cannot write the screenshot '%s': %s\n", path.c_str(),
                     error.c_str());
        return false;
    }
    std::printf("Screenshot of frame %lld: %s\n", static_cast<long long>(frame), path.c_str());
    return true;
}

// False, with a message, when the scene does not exist.
bool Start(const Options& options) {
    if (options.Seed) {
        Random::Seed(*options.Seed);
    }
    if (!options.FontPath.empty()) {
        Fonts::SetDefaultPath(options.FontPath);
    }
    InstallSettingsStore(options.DataDir);
    RegisterScenes(options.AssetsDir.empty() ? VELTRA_ASSETS_DIR : options.AssetsDir);
    if (!SceneManager::HasScene(options.SceneName)) {
        std::fprintf(stderr, "veltra: unknown scene '%s' (there are MainScene and %s)\n",
                     options.SceneName.c_str(), kRenderDemoScene);
        return false;
    }
    SceneManager::LoadScene(options.SceneName);
    return true;
}

// Writes the dumps; false, with a message, when the scenario did not play out.
bool FinishScenario(const Scenario& scenario, const std::string& dumpPath) {
    const std::string text = scenario.Dumps().dump(2);
    if (dumpPath.empty()) {
        std::printf("%s\n", text.c_str());
    } else if (std::FILE* f = std::fopen(dumpPath.c_str(), "w")) {
        std::fprintf(f, "%s\n", text.c_str());
        std::fclose(f);
    } else {
        std::fprintf(stderr, "veltra: cannot write the dumps to '%s'\n", dumpPath.c_str());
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
}

int RunHeadless(const Options& options, bool displayMissing) {
    Runtime runtime;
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
    std::unique_ptr<SceneDrawer> drawer =
        window != nullptr ? std::make_unique<SceneDrawer>(*window) : nullptr;
    std::unique_ptr<UIDrawer> uiDrawer =
        window != nullptr ? std::make_unique<UIDrawer>(*window) : nullptr;
    // Headless, the panel starts open so that screenshots show it.
    std::unique_ptr<DebugPanel> panel =
        window != nullptr && options.DevPanel ? std::make_unique<DebugPanel>(*window) : nullptr;
    if (panel != nullptr) {
        panel->SetOpen(true);
        panel->Profiler().SetActive(true);
    }
    std::unique_ptr<Scenario> scenario;
    if (!options.ScriptPath.empty()) {
        std::string problem;
        scenario = Scenario::Load(options.ScriptPath, problem);
        if (!scenario) {
            std::fprintf(stderr, "veltra: %s\n", problem.c_str());
            return 2;
        }
    }
    if (!Start(options)) {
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
    for (int i = 0; i < frames && !runtime.QuitRequested(); ++i) {
        PumpEvents(window.get(), panel.get());
        if (scenario) {
            scenario->BeforeFrame();
        }
        runtime.Step();
        if (scenario) {
            scenario->AfterFrame();
            if (scenario->Finished()) {
                break;
            }
        }
        if (drawer == nullptr) {
            continue;
        }
        drawer->DrawFrame();
        uiDrawer->DrawFrame();
        if (panel != nullptr) {
            panel->Draw(Time::UnscaledDeltaTime());
        }
        if (i + 1 == frames && !options.ScreenshotPath.empty() &&
            !Screenshot(*window, options.ScreenshotPath, Time::FrameCount())) {
            status = 1;
        }
        window->Present();
    }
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
    Time::SetTargetFrameRate(options.TargetFps.value_or(60));
    SceneDrawer drawer(*window);
    UIDrawer uiDrawer(*window);
    std::unique_ptr<DebugPanel> panel =
        options.DevPanel ? std::make_unique<DebugPanel>(*window) : nullptr;
    if (!Start(options)) {
        return 2;
    }
    while (!runtime.QuitRequested()) {
        PumpEvents(window.get(), panel.get());
        runtime.Step();
        drawer.DrawFrame();
        uiDrawer.DrawFrame();
        if (panel != nullptr) {
            panel->Draw(Time::UnscaledDeltaTime());
        }
        if (!options.ScreenshotPath.empty() && options.Frames &&
            Time::FrameCount() == *options.Frames) {
            Screenshot(*window, options.ScreenshotPath, Time::FrameCount());
        }
        window->Present();
    }
    return 0;
}

}  // namespace Veltra::App
