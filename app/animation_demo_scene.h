// The animation demonstration scene: a skinned mannequin cycling through its states beside a
// crowd of 200 baked copies running out of step.
#pragma once

#include <string>

namespace Veltra::App {

inline constexpr const char* kAnimationDemoScene = "AnimationDemo";

// Registers the scene under kAnimationDemoScene; the models come from `modelsDir` (the build's
// generated assets/models).
void RegisterAnimationDemoScene(const std::string& modelsDir);

}  // namespace Veltra::App
