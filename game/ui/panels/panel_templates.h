// Templates of the game's screen panels (flying items, level progress, lives, off-screen
// pointers, the tutorial finger), named as the UI configuration lists them.
#pragma once

namespace Veltra::UI {

void RegisterPanelTemplates();

}  // namespace Veltra::UI
