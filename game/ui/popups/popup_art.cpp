// The popup tail from a vector triangle.
#include "game/ui/popups/popup_art.h"

#include <array>

#include <glm/vec2.hpp>

#include "engine/render/shape_painter.h"
#include "engine/render/sprite.h"

namespace Veltra::UI::PopupArt {

const std::shared_ptr<Engine::Sprite>& Tail() {
    static const std::shared_ptr<Engine::Sprite> sprite = [] {
        Engine::ShapePainter p(64, 36);
        const std::array<glm::vec2, 3> shape{glm::vec2{0, 36}, glm::vec2{64, 36}, glm::vec2{32, 1}};
        p.FillPolygon(shape, Engine::Color::White());
        return Engine::Sprite::Create(p.TakeImage(), 100.0f, {0.5f, 0.5f}, "popup tail");
    }();
    return sprite;
}

const std::shared_ptr<Engine::Sprite>& TailUp() {
    static const std::shared_ptr<Engine::Sprite> sprite = [] {
        Engine::ShapePainter p(64, 36);
        const std::array<glm::vec2, 3> shape{glm::vec2{0, 0}, glm::vec2{64, 0}, glm::vec2{32, 35}};
        p.FillPolygon(shape, Engine::Color::White());
        return Engine::Sprite::Create(p.TakeImage(), 100.0f, {0.5f, 0.5f}, "popup tail up");
    }();
    return sprite;
}

}  // namespace Veltra::UI::PopupArt
