// Vector pictures painted once per run and shared by every renderer that shows them.
#include "game/scenes/map_art.h"

#include <array>

#include <glm/vec2.hpp>

#include "engine/render/shape_painter.h"
#include "engine/render/sprite.h"

namespace Veltra::Scenes::MapArt {
namespace {
// Paints the map's pictures with a shape painter and turns them into sprites at 128 pixels per
// unit, so a picture 128 pixels wide covers one unit and the 40 pixel coin about 0.31. Each
// picture function keeps its sprite in a static local: the first call paints it and later calls
// return the same shared sprite. Coordinates are in pixels with y growing upwards.
constexpr float kPixelsPerUnit = 128.0f;

// Empties the painter into a sprite whose pivot is its middle, so that renderers scale and place
// it around its centre.
SpritePtr Make(Engine::ShapePainter& painter, const char* name) {
    return Engine::Sprite::Create(painter.TakeImage(), kPixelsPerUnit, {0.5f, 0.5f}, name);
}
}  // namespace

SpritePtr Disc() {
    static const SpritePtr sprite = [] {
        Engine::ShapePainter p(128, 128);
        // Radius 62 around 64 leaves a margin of 2 pixels on each side.
        p.FillCircle({64, 64}, 62, Engine::Color::White());
        return Make(p, "disc");
    }();
    return sprite;
}

SpritePtr RoundBox() {
    static const SpritePtr sprite = [] {
        // 58 pixels are 0.45 units, which gives the plate its height.
        Engine::ShapePainter p(128, 58);
        p.FillRoundedRect({1, 1}, {127, 57}, 22, Engine::Color::White());
        return Make(p, "round box");
    }();
    return sprite;
}

SpritePtr Padlock() {
    static const SpritePtr sprite = [] {
        Engine::ShapePainter p(64, 80);
        const Engine::Color dark{0.35f, 0.37f, 0.41f, 1.0f};
        // The ring is painted first; the body, reaching up to y 48, then covers its lower half and
        // leaves the shackle.
        p.StrokeCircle({32, 50}, 16, 7, dark);
        p.FillRoundedRect({8, 4}, {56, 48}, 8, dark);
        p.FillCircle({32, 28}, 6, Engine::Color{0.85f, 0.86f, 0.88f, 1.0f});
        return Make(p, "padlock");
    }();
    return sprite;
}

SpritePtr Coin() {
    static const SpritePtr sprite = [] {
        Engine::ShapePainter p(40, 40);
        // The darker disc shows as a rim 5 pixels wide around the brighter one.
        p.FillCircle({20, 20}, 19, Engine::Color{0.85f, 0.62f, 0.1f, 1.0f});
        p.FillCircle({20, 20}, 14, Engine::Color{1.0f, 0.84f, 0.25f, 1.0f});
        return Make(p, "coin");
    }();
    return sprite;
}

SpritePtr Bubble() {
    static const SpritePtr sprite = [] {
        Engine::ShapePainter p(64, 72);
        p.FillCircle({32, 40}, 30, Engine::Color::White());
        // The tail's upper corners lie inside the circle, about 27 pixels from its centre against
        // a radius of 30, so the two shapes join without a gap.
        const std::array<glm::vec2, 3> tail{glm::vec2{24, 14}, glm::vec2{40, 14}, glm::vec2{32, 1}};
        p.FillPolygon(tail, Engine::Color::White());
        return Make(p, "bubble");
    }();
    return sprite;
}

SpritePtr House() {
    static const SpritePtr sprite = [] {
        Engine::ShapePainter p(64, 64);
        const std::array<glm::vec2, 5> outline{glm::vec2{10, 4}, glm::vec2{54, 4},
                                               glm::vec2{54, 36}, glm::vec2{32, 58},
                                               glm::vec2{10, 36}};
        p.FillPolygon(outline, Engine::Color::White());
        return Make(p, "house");
    }();
    return sprite;
}

SpritePtr Factory() {
    static const SpritePtr sprite = [] {
        Engine::ShapePainter p(64, 64);
        // The outline is not convex: the roof dips to y 24 at x 40 and x 22, which makes the
        // saw-tooth. The points must stay in this order.
        const std::array<glm::vec2, 7> outline{
            glm::vec2{6, 4},   glm::vec2{58, 4},  glm::vec2{58, 34}, glm::vec2{40, 24},
            glm::vec2{40, 34}, glm::vec2{22, 24}, glm::vec2{6, 34}};
        p.FillPolygon(outline, Engine::Color::White());
        p.FillRoundedRect({44, 30}, {54, 60}, 2, Engine::Color::White());
        return Make(p, "factory");
    }();
    return sprite;
}

}  // namespace Veltra::Scenes::MapArt
