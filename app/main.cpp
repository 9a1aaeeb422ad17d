// veltra: parses the command line and runs the game windowed or headless.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "engine/core/application.h"
#include "engine/core/random.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"

namespace {
using namespace Engine;

bool DisplayAvailable() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 != nullptr && *x11 != '\0') || (wayland != nullptr && *wayland != '\0');
}

void RegisterScenes() {
    SceneManager::RegisterScene("MainScene", [](Scene&) {});
}

int RunHeadless(const Veltra::App::Options& options, bool displayMissing) {
    Runtime runtime;
    if (options.Seed) {
        Random::Seed(*options.Seed);
    }
    RegisterScenes();
    SceneManager::LoadScene("MainScene");
    const int frames = options.Frames.value_or(180);
    std::printf("%s: running headless for %d frames (%.2f s simulated).\n",
                displayMissing ? "No display found" : "Headless", frames, frames / 60.0);
    for (int i = 0; i < frames && !runtime.QuitRequested(); ++i) {
        runtime.Step();
    }
    std::printf("Ran %lld frames; scene '%s'.\n", static_cast<long long>(Time::FrameCount()),
                SceneManager::ActiveScene().Name().c_str());
    return 0;
}

int RunWindowed(const Veltra::App::Options& options) {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "veltra: no window (%s); running headless instead.\n", SDL_GetError());
        return RunHeadless(options, true);
    }
    SDL_Window* window =
        SDL_CreateWindow("Veltra", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 540, 960,
                         SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    SDL_Renderer* renderer =
        window != nullptr ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
    if (renderer == nullptr) {
        std::fprintf(stderr, "veltra: no window (%s); running headless instead.\n", SDL_GetError());
        if (window != nullptr) {
            SDL_DestroyWindow(window);
        }
        SDL_Quit();
        return RunHeadless(options, true);
    }
    {
        Runtime runtime(std::make_unique<SystemClock>());
        if (options.Seed) {
            Random::Seed(*options.Seed);
        }
        Time::SetTargetFrameRate(options.TargetFps.value_or(60));
        RegisterScenes();
        SceneManager::LoadScene("MainScene");
        while (!runtime.QuitRequested()) {
            SDL_Event event;
            while (SDL_PollEvent(&event) != 0) {
                if (event.type == SDL_QUIT) {
                    Application::Quit();
                }
            }
            runtime.Step();
            SDL_SetRenderDrawColor(renderer, 0x2b, 0x4a, 0x6f, 0xff);
            SDL_RenderClear(renderer);
            SDL_RenderPresent(renderer);
        }
    }
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    const auto result = Veltra::App::ParseCommandLine(args);
    if (!result.Error.empty()) {
        std::fprintf(stderr, "veltra: %s\n", result.Error.c_str());
        return 2;
    }
    const Veltra::App::Options& options = result.Parsed;
    if (options.Help) {
        std::fputs(Veltra::App::HelpText().c_str(), stdout);
        return 0;
    }
    if (options.Headless || !DisplayAvailable()) {
        return RunHeadless(options, !options.Headless);
    }
    return RunWindowed(options);
}
