// veltra: parses the command line and runs the game windowed or headless.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/balance_run.h"
#ifdef __EMSCRIPTEN__
#include "app/browser_loop.h"
#endif
#include "app/command_line.h"
#include "app/game_loop.h"
#include "app/settings_setup.h"
#include "engine/audio/audio.h"
#include "engine/core/application.h"
#include "engine/services/haptics.h"
#include "engine/storage/settings_store.h"

namespace {

// Turns the command line into one of four runs: the help text, a print of the store, a balance run
// or the game itself. The game gets a window only if headless was not asked for and DISPLAY or
// WAYLAND_DISPLAY is set and not empty. After a balance run or a game the store is closed, and a
// failed last save turns an exit status of 0 into 1.
bool DisplayAvailable() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 != nullptr && *x11 != '\0') || (wayland != nullptr && *wayland != '\0');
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
    if (options.PrintStore) {
        return Veltra::App::PrintStore(options.DataDir);
    }
    if (options.BalanceHours) {
        int status = Veltra::App::RunBalance(options);
        if (!Engine::SettingsStore::Close() && status == 0) {
            std::fprintf(stderr, "veltra: the balance run's last save failed\n");
            status = 1;
        }
        return status;
    }
#ifdef __EMSCRIPTEN__
    // The page is the display; the game goes on after main returns.
    Engine::Audio::SetDeviceAllowed(true);
    return Veltra::App::RunInBrowser(options);
#endif
    const bool headless = options.Headless || !DisplayAvailable();
    // A headless run goes faster than real time: it uses an audio device only when one is named
    // (SDL_AUDIODRIVER=disk records what was mixed).
    const char* audioDriver = std::getenv("SDL_AUDIODRIVER");
    Engine::Audio::SetDeviceAllowed(!headless || (audioDriver != nullptr && *audioDriver != '\0'));
    // A rumble device plays the vibrations when there is one; headless runs only record them.
    if (!headless) {
        Engine::Haptics::OpenDevice();
    }
    int status = headless ? Veltra::App::RunHeadless(options, !options.Headless)
                          : Veltra::App::RunWindowed(options);
    Engine::Haptics::CloseDevice();
    Engine::Audio::Close();
    // Closing the store commits whatever the last frames changed.
    if (!Engine::SettingsStore::Close()) {
        std::fprintf(stderr,
                     "veltra: the last save failed; progress since the last saved one "
                     "is not kept\n");
        status = status == 0 ? 1 : status;
    }
    if (Engine::Application::RunFailed()) {
        std::fprintf(stderr, "veltra: the game's content failed to load (errors above)\n");
        status = status == 0 ? 1 : status;
    }
    return status;
}
