// The frame loop of veltra: input, one runtime step, drawing, screenshots, windowed or headless.
#pragma once

#include "app/command_line.h"

namespace Veltra::App {

// Registers the scenes veltra can start, with the game's content from `assetsDir`.
void RegisterScenes(const std::string& assetsDir);

// Seeds, fonts, the store and the scenes, then loads the first scene; false, with a message,
// when the store cannot be used or the scene does not exist.
bool StartGame(const Options& options);

// Headless: `Frames` frames on the simulated clock, as fast as possible, drawn offscreen.
// `displayMissing` only changes the first message.
int RunHeadless(const Options& options, bool displayMissing);
// Windowed until the window closes; falls back to headless without a window.
int RunWindowed(const Options& options);

}  // namespace Veltra::App
