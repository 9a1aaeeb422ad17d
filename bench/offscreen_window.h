// The headless window a drawing bench draws into; a bench cannot run without one.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>

#include "engine/render/window.h"

namespace BenchSupport {

inline std::unique_ptr<Engine::Window> OpenOffscreenWindow(int width, int height) {
    Engine::WindowOptions options;
    options.Width = width;
    options.Height = height;
    options.Headless = true;
    std::string error;
    std::unique_ptr<Engine::Window> window = Engine::Window::Open(options, &error);
    if (window == nullptr) {
        throw std::runtime_error("no offscreen window: " + error);
    }
    return window;
}

}  // namespace BenchSupport
