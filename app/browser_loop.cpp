// The browser's loop: the saved game's folder loaded from the browser's storage first, then one
// frame per animation frame through the same Frame as the windowed loop.
#include "app/browser_loop.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstdio>
#include <memory>
#include <string>

#include "app/frame.h"
#include "app/game_loop.h"
#include "engine/core/runtime.h"
#include "engine/render/window.h"
#include "engine/storage/settings_store.h"

namespace Veltra::App {
namespace {

// Where the saved game lives: a folder the page keeps in IndexedDB.
constexpr const char* kStorageFolder = "/veltra-data";
// A folder nothing can be written in, for a browser that refuses its storage.
constexpr const char* kRefusedFolder = "/veltra-refused";

// Everything the loop keeps between frames. It lives on the heap: the browser calls each frame
// anew, and the stack of the call that started the loop is gone by then.
struct BrowserRun {
    Options RunOptions;
    std::unique_ptr<Engine::Window> Window;
    std::unique_ptr<Engine::Runtime> Runtime;
    std::unique_ptr<Frame> GameFrame;
    bool Stopped = false;
};

BrowserRun* g_run = nullptr;

// Mounts the storage folder and loads it from IndexedDB, then calls back with whether the
// browser's storage is there.
// clang-format off
EM_JS(void, MountStorage, (const char* folder, const char* refused), {
    const path = UTF8ToString(folder);
    FS.mkdir(UTF8ToString(refused), 0o555);
    const done = (ok) => {
        if (!ok) {
            console.warn("veltra: the browser's storage is unavailable; progress is not saved");
        }
        Module["_veltra_storage_ready"](ok ? 1 : 0);
    };
    try {
        if (typeof indexedDB === "undefined" || indexedDB === null) {
            throw new Error("no IndexedDB");
        }
        FS.mkdir(path);
        FS.mount(IDBFS, {}, path);
        FS.syncfs(true, (error) => done(!error));
    } catch (error) {
        done(false);
    }
});
// clang-format on

void StopRun(BrowserRun& run) {
    emscripten_cancel_main_loop();
    run.Stopped = true;
    run.Runtime->Shutdown();
    run.GameFrame.reset();
    Engine::SettingsStore::Close();
    EM_ASM({
        if (Module["onGameEnded"]) {
            Module["onGameEnded"]();
        }
    });
}

void Tick(void* arg) {
    auto& run = *static_cast<BrowserRun*>(arg);
    if (run.Stopped) {
        return;
    }
    run.GameFrame->Play();
    if (run.Runtime->QuitRequested()) {
        StopRun(run);
        return;
    }
    if (!run.Window->Hidden() && run.GameFrame->Draw()) {
        run.GameFrame->Present();
    }
}

// clang-format off
EM_JS(void, ShowErrorOnPage, (const char* text), {
    if (Module["showError"]) {
        Module["showError"](UTF8ToString(text));
    }
});
// clang-format on

void ShowPageError(const std::string& message) {
    std::fprintf(stderr, "veltra: %s\n", message.c_str());
    ShowErrorOnPage(message.c_str());
}

}  // namespace

int RunInBrowser(const Options& options) {
    g_run = new BrowserRun{options, nullptr, nullptr, nullptr, false};
    MountStorage(kStorageFolder, kRefusedFolder);
    return 0;
}

}  // namespace Veltra::App

// Called by the page once the storage folder is loaded (or known to be refused).
extern "C" EMSCRIPTEN_KEEPALIVE void veltra_storage_ready(int storageAvailable) {
    using namespace Veltra::App;
    BrowserRun& run = *g_run;
    if (run.RunOptions.DataDir.empty()) {
        run.RunOptions.DataDir =
            storageAvailable != 0 ? kStorageFolder : std::string(kRefusedFolder) + "/veltra";
    }
    Engine::WindowOptions windowOptions;
    // The page sizes the canvas to the browser's window; the window follows it.
    double cssWidth = 0.0;
    double cssHeight = 0.0;
    emscripten_get_element_css_size("#canvas", &cssWidth, &cssHeight);
    windowOptions.Width = cssWidth > 0.0 ? static_cast<int>(cssWidth) : run.RunOptions.Width;
    windowOptions.Height = cssHeight > 0.0 ? static_cast<int>(cssHeight) : run.RunOptions.Height;
    std::string error;
    run.Window = Engine::Window::Open(windowOptions, &error);
    if (run.Window == nullptr) {
        ShowPageError("no window (" + error + ")");
        return;
    }
    run.Runtime = std::make_unique<Engine::Runtime>(std::make_unique<Engine::SystemClock>());
    run.GameFrame =
        std::make_unique<Frame>(*run.Runtime, run.Window.get(), run.RunOptions.DevPanel);
    if (!StartGame(run.RunOptions)) {
        ShowPageError("the game could not start (see the console)");
        return;
    }
    run.GameFrame->SkipUnchangedFrames(true);
    // The browser's animation frames pace the loop; this call returns at once.
    emscripten_set_main_loop_arg(Tick, &run, 0, 0);
}
