// Short messages over the map that explain what just happened or why nothing did: whoever
// notices posts one, the HUD shows it for a few seconds.
#pragma once

#include <string>

namespace Veltra::UI::MapHint {

inline constexpr double kShowSeconds = 3.5;

// Shows `text` for `seconds` of real time in place of any message before it.
void Flash(std::string text, double seconds = kShowSeconds);
// The message due now, or empty.
const std::string& Current();

}  // namespace Veltra::UI::MapHint
