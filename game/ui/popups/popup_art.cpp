// Popup pictures from vector shapes; each is painted on first use and shared.
#include "game/ui/popups/popup_art.h"

#include <array>
#include <cmath>
#include <map>
#include <numbers>
#include <tuple>

#include "engine/render/shape_painter.h"
#include "engine/render/sprite.h"

namespace Veltra::UI::PopupArt {
namespace {

using Engine::Color;
using glm::vec2;

SpritePtr Make(Engine::ShapePainter& painter, const char* name) {
    return Engine::Sprite::Create(painter.TakeImage(), 100.0f, {0.5f, 0.5f}, name);
}

int Px(float v) {
    return static_cast<int>(std::ceil(v));
}

}  // namespace

SpritePtr Card(vec2 size, float radius) {
    static std::map<std::tuple<int, int, int>, SpritePtr> cache;
    SpritePtr& sprite = cache[{Px(size.x), Px(size.y), Px(radius)}];
    if (!sprite) {
        Engine::ShapePainter p(Px(size.x), Px(size.y));
        p.FillRoundedRect({0.5f, 0.5f}, size - vec2(0.5f), radius, Color::White());
        sprite = Make(p, "popup card");
    }
    return sprite;
}

SpritePtr Shadow(vec2 size, float radius, float blur) {
    static std::map<std::tuple<int, int, int, int>, SpritePtr> cache;
    SpritePtr& sprite = cache[{Px(size.x), Px(size.y), Px(radius), Px(blur)}];
    if (!sprite) {
        const vec2 full = size + vec2(2.0f * blur);
        Engine::ShapePainter p(Px(full.x), Px(full.y));
        // Stacked translucent rings fall off towards the outside like a blur.
        constexpr int kSteps = 12;
        for (int i = 0; i < kSteps; ++i) {
            const float grow = blur * (1.0f - static_cast<float>(i) / kSteps);
            const float alpha = 0.32f / kSteps;
            p.FillRoundedRect(vec2(blur - grow), vec2(blur) + size + vec2(grow), radius + grow,
                              Color{0.0f, 0.0f, 0.0f, alpha});
        }
        sprite = Make(p, "popup shadow");
    }
    return sprite;
}

SpritePtr Tail() {
    static const SpritePtr sprite = [] {
        Engine::ShapePainter p(64, 36);
        const std::array<vec2, 3> shape{vec2{0, 36}, vec2{64, 36}, vec2{32, 1}};
        p.FillPolygon(shape, Color::White());
        return Make(p, "popup tail");
    }();
    return sprite;
}

SpritePtr ResourceIcon(Components::ResourceType type) {
    using Components::ResourceType;
    static const SpritePtr bolt = [] {
        Engine::ShapePainter p(96, 96);
        const std::array<vec2, 6> shape{vec2{56, 92}, vec2{22, 44}, vec2{46, 44},
                                        vec2{38, 4},  vec2{76, 56}, vec2{52, 56}};
        p.FillPolygon(shape, Color::White());
        return Make(p, "bolt");
    }();
    static const SpritePtr drop = [] {
        Engine::ShapePainter p(96, 96);
        p.FillCircle({48, 36}, 28, Color::White());
        const std::array<vec2, 3> top{vec2{22, 46}, vec2{74, 46}, vec2{48, 92}};
        p.FillPolygon(top, Color::White());
        return Make(p, "drop");
    }();
    static const SpritePtr wheat = [] {
        Engine::ShapePainter p(96, 96);
        p.FillCapsule({48, 6}, {48, 86}, 7, Color::White());
        for (int i = 0; i < 4; ++i) {
            const float y = 34.0f + 14.0f * static_cast<float>(i);
            p.FillCapsule({48, y}, {30, y + 12}, 12, Color::White());
            p.FillCapsule({48, y}, {66, y + 12}, 12, Color::White());
        }
        return Make(p, "wheat");
    }();
    switch (type) {
        case ResourceType::Electricity:
            return bolt;
        case ResourceType::Water:
            return drop;
        case ResourceType::Food:
            return wheat;
        case ResourceType::Empty:
            break;
    }
    return nullptr;
}

SpritePtr Check() {
    static const SpritePtr sprite = [] {
        Engine::ShapePainter p(96, 96);
        p.FillCircle({48, 48}, 46, Color::White());
        p.FillCapsule({26, 50}, {42, 32}, 12, Color{0.0f, 0.0f, 0.0f, 0.35f});
        p.FillCapsule({42, 32}, {72, 66}, 12, Color{0.0f, 0.0f, 0.0f, 0.35f});
        return Make(p, "check");
    }();
    return sprite;
}

SpritePtr Cross() {
    static const SpritePtr sprite = [] {
        Engine::ShapePainter p(96, 96);
        p.FillCircle({48, 48}, 46, Color::White());
        p.FillCapsule({30, 30}, {66, 66}, 12, Color{0.0f, 0.0f, 0.0f, 0.35f});
        p.FillCapsule({30, 66}, {66, 30}, 12, Color{0.0f, 0.0f, 0.0f, 0.35f});
        return Make(p, "cross");
    }();
    return sprite;
}

SpritePtr Coin() {
    static const SpritePtr sprite = [] {
        Engine::ShapePainter p(64, 64);
        p.FillCircle({32, 32}, 31, Color{0.84f, 0.58f, 0.08f, 1.0f});
        p.FillCircle({32, 33}, 25, Color{1.0f, 0.80f, 0.22f, 1.0f});
        p.FillRoundedRect({27, 20}, {37, 46}, 4, Color{0.90f, 0.64f, 0.10f, 1.0f});
        return Make(p, "coin");
    }();
    return sprite;
}

SpritePtr Star() {
    static const SpritePtr sprite = [] {
        Engine::ShapePainter p(96, 96);
        std::array<vec2, 10> shape{};
        for (int i = 0; i < 10; ++i) {
            const float angle = std::numbers::pi_v<float> / 2.0f +
                                static_cast<float>(i) * std::numbers::pi_v<float> / 5.0f;
            const float r = (i % 2 == 0) ? 46.0f : 20.0f;
            shape[static_cast<size_t>(i)] = {48.0f + r * std::cos(angle),
                                             48.0f + r * std::sin(angle)};
        }
        p.FillPolygon(shape, Color::White());
        return Make(p, "star");
    }();
    return sprite;
}

}  // namespace Veltra::UI::PopupArt
