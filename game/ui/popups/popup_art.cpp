// The popup tail from a vector triangle.
#include "game/ui/popups/popup_art.h"

#include <array>

#include <glm/vec2.hpp>

#include "engine/render/shape_painter.h"
#include "engine/render/sprite.h"

namespace Veltra::UI::PopupArt {

namespace {

// A triangle with its base on one edge of the picture and its tip at the other.
std::shared_ptr<Engine::Sprite> Triangle(float baseY, float tipY, const char* name) {
    Engine::ShapePainter p(64, 36);
    const std::array<glm::vec2, 3> shape{glm::vec2{0, baseY}, glm::vec2{64, baseY},
                                         glm::vec2{32, tipY}};
    p.FillPolygon(shape, Engine::Color::White());
    return Engine::Sprite::Create(p.TakeImage(), 100.0f, {0.5f, 0.5f}, name);
}

}  // namespace

const std::shared_ptr<Engine::Sprite>& Tail() {
    static const std::shared_ptr<Engine::Sprite> sprite = Triangle(36, 1, "popup tail");
    return sprite;
}

const std::shared_ptr<Engine::Sprite>& TailUp() {
    static const std::shared_ptr<Engine::Sprite> sprite = Triangle(0, 35, "popup tail up");
    return sprite;
}

}  // namespace Veltra::UI::PopupArt
