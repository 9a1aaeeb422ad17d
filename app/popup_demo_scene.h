// The popup demonstration scene: the main scene with the city popup and then the cost popup
// opened on a timetable, so that headless frames show both.
#pragma once

#include <string>

namespace Veltra::App {

inline constexpr const char* kPopupDemoScene = "PopupDemo";

void RegisterPopupDemoScene(const std::string& assetsDir);

}  // namespace Veltra::App
