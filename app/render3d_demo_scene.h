// The 3-D demonstration scene: a lit floor, boxes, trees from a glTF file, a face, a fountain
// and a trail.
#pragma once

#include <string>

namespace Veltra::App {

inline constexpr const char* kRender3DDemoScene = "Render3DDemo";

// Registers the scene under kRender3DDemoScene; its model comes from `assetsDir`/models.
void RegisterRender3DDemoScene(const std::string& assetsDir);

}  // namespace Veltra::App
