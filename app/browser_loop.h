// The browser build's loop (Emscripten only).
#pragma once

#include "app/command_line.h"

namespace Veltra::App {

// Loads the saved game's folder from the browser's storage, then starts the game and its loop
// on the browser's animation frames; returns at once, leaving the game running.
int RunInBrowser(const Options& options);

}  // namespace Veltra::App
