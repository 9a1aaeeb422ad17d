// The engine demonstration scene: a small map with regions, cities, roads, labels and dragging.
#pragma once

namespace Engine {
class Scene;
}

namespace Veltra::App {

inline constexpr const char* kRenderDemoScene = "RenderDemo";

// Registers the scene under kRenderDemoScene.
void RegisterRenderDemoScene();

}  // namespace Veltra::App
