// The character kit's demonstration: two teams shooting across an arena with walls, bullets
// with trails, health bars over the characters, and the fallen ones toppled by physics.
#pragma once

namespace Veltra::App {

inline constexpr const char* kKitDemoScene = "KitDemo";

void RegisterKitDemoScene();

}  // namespace Veltra::App
