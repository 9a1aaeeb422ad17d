// What the drawing tests set up again and again: a small headless window, a camera looking at
// the origin from z = -20, and flat coloured rectangles in the world.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/color.h"
#include "engine/render/polygon.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/window.h"

namespace TestSupport {

// A headless window of width x height pixels; null, with a test failure naming why, if it
// cannot be opened.
inline std::unique_ptr<Engine::Window> OpenHeadlessWindow(int width, int height) {
    Engine::WindowOptions options;
    options.Width = width;
    options.Height = height;
    options.Headless = true;
    std::string error;
    auto window = Engine::Window::Open(options, &error);
    EXPECT_NE(window, nullptr) << error;
    return window;
}

// An orthographic camera `size` world units tall from its centre to the top, over (x, y).
inline Engine::Camera& PlaceCamera(float size, glm::vec2 at = {0.0f, 0.0f}) {
    Engine::GameObject& go = Engine::GameObject::Create("camera");
    go.GetTransform().SetLocalPosition({at.x, at.y, -20.0f});
    auto& camera = go.AddComponent<Engine::Camera>();
    camera.SetOrthographicSize(size);
    return camera;
}

// A rectangle of one colour centred at `at`.
inline Engine::SpriteRenderer& PlaceRectangle(glm::vec3 at, glm::vec2 size, Engine::Color color,
                                              int order = 0) {
    Engine::GameObject& go = Engine::GameObject::Create("shape");
    go.GetTransform().SetLocalPosition(at);
    auto& r = go.AddComponent<Engine::SpriteRenderer>();
    r.SetShape(Engine::Polygon::Rectangle(size));
    r.SetColor(color);
    r.SetSortingOrder(order);
    return r;
}

}  // namespace TestSupport
