// The templates of the game's windows and of its cross-fade transition, by the names the UI
// configuration uses.
#pragma once

namespace Veltra::UI {

// "UIWMain", "UIWGameplay", "UIWRoundEnd", "UITCrossFade". Buttons are named as scenarios tap
// them: "play", "continue", "restart", "noThanks", "getX3".
void RegisterWindowTemplates();

}  // namespace Veltra::UI
