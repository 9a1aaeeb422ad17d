// The 3-D demonstration scene: a lit floor, boxes, a face, a fountain and a trail.
#pragma once

namespace Veltra::App {

inline constexpr const char* kRender3DDemoScene = "Render3DDemo";

// Registers the scene under kRender3DDemoScene.
void RegisterRender3DDemoScene();

}  // namespace Veltra::App
