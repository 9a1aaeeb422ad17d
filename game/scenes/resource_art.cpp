// Painted producer pictures in the resource colours.
#include "game/scenes/resource_art.h"

#include <array>

#include <glm/vec2.hpp>

#include "engine/render/color.h"
#include "engine/render/shape_painter.h"
#include "engine/render/sprite.h"

namespace Veltra::Scenes::ResourceArt {
namespace {

using Components::ResourceType;
using Engine::Color;
using Engine::ShapePainter;

// Paints the building pictures from plain shapes and serves them by resource type. Each painter
// function draws on its own square canvas from back to front, so a later shape covers an earlier
// one and the order of the calls matters. Y grows upwards: shadows lie near y 10, roofs and smoke
// above y 100. ForType runs all four painters on its first call, keeps the sprites for the rest of
// the run and picks one by the type's number.
constexpr int kSize = 128;
// 128 pixels at 128 per unit make a picture one unit wide, so a local scale of 0.66 on the
// renderer shows it 0.66 units wide under an unscaled parent.
constexpr float kPixelsPerUnit = 128.0f;
constexpr Color kShadow{0.0f, 0.0f, 0.0f, 0.16f};
constexpr Color kSlate{0.33f, 0.37f, 0.45f, 1.0f};
constexpr Color kSlateLight{0.45f, 0.50f, 0.59f, 1.0f};
constexpr Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};

// Centred on x 64, the middle of the canvas: a half width of 46 covers x 18 to 110. Call it before
// the other shapes so that they paint over it.
void Shadow(ShapePainter& p, float halfWidth) {
    p.FillRoundedRect({64.0f - halfWidth, 10.0f}, {64.0f + halfWidth, 20.0f}, 5.0f, kShadow);
}

std::shared_ptr<const Engine::Sprite> PowerPlant() {
    ShapePainter p(kSize, kSize);
    const Color yellow{0.98f, 0.76f, 0.18f, 1.0f};
    Shadow(p, 46.0f);
    // Painted before the body, which reaches y 70 and so hides the chimney's foot from y 40 up.
    p.FillRoundedRect({78.0f, 40.0f}, {96.0f, 108.0f}, 4.0f, kSlateLight);  // chimney
    p.FillRoundedRect({76.0f, 100.0f}, {98.0f, 108.0f}, 3.0f, yellow);
    p.FillRoundedRect({20.0f, 16.0f}, {108.0f, 70.0f}, 8.0f, kSlate);
    p.FillCircle({92.0f, 116.0f}, 6.0f, {0.85f, 0.87f, 0.9f, 0.9f});  // smoke
    p.FillCircle({104.0f, 121.0f}, 4.0f, {0.85f, 0.87f, 0.9f, 0.7f});
    // The points run round the edge in order, and the outline bends inwards at (60, 38) and (62,
    // 46); swapping points breaks the shape.
    const std::array<glm::vec2, 6> bolt{glm::vec2{66.0f, 64.0f}, glm::vec2{44.0f, 38.0f},
                                        glm::vec2{60.0f, 38.0f}, glm::vec2{52.0f, 18.0f},
                                        glm::vec2{78.0f, 46.0f}, glm::vec2{62.0f, 46.0f}};
    p.FillPolygon(bolt, yellow);
    return Engine::Sprite::Create(p.TakeImage(), kPixelsPerUnit, {0.5f, 0.5f}, "power plant");
}

std::shared_ptr<const Engine::Sprite> WaterTower() {
    ShapePainter p(kSize, kSize);
    const Color blue{0.23f, 0.58f, 0.92f, 1.0f};
    const Color deep{0.15f, 0.42f, 0.75f, 1.0f};
    Shadow(p, 34.0f);
    // The legs lean inwards and end at y 64, behind the tank that starts at y 60 and is painted
    // later, so no gap shows at the joint.
    p.FillCapsule({44.0f, 18.0f}, {50.0f, 64.0f}, 7.0f, kSlate);  // legs
    p.FillCapsule({84.0f, 18.0f}, {78.0f, 64.0f}, 7.0f, kSlate);
    p.FillCapsule({48.0f, 38.0f}, {80.0f, 38.0f}, 5.0f, kSlateLight);
    p.FillRoundedRect({30.0f, 60.0f}, {98.0f, 104.0f}, 14.0f, blue);
    p.FillRoundedRect({30.0f, 60.0f}, {98.0f, 72.0f}, 6.0f, deep);
    // The roof starts at y 102, two pixels below the tank's top, and juts out four pixels on
    // either side.
    const std::array<glm::vec2, 3> roof{glm::vec2{26.0f, 102.0f}, glm::vec2{102.0f, 102.0f},
                                        glm::vec2{64.0f, 122.0f}};
    p.FillPolygon(roof, deep);
    p.FillCircle({64.0f, 84.0f}, 8.0f, kWhite);  // a drop
    // The triangle's base at y 87 lies just above the circle's centre at y 84, so the two white
    // shapes merge into one drop.
    const std::array<glm::vec2, 3> tip{glm::vec2{57.0f, 87.0f}, glm::vec2{71.0f, 87.0f},
                                       glm::vec2{64.0f, 99.0f}};
    p.FillPolygon(tip, kWhite);
    return Engine::Sprite::Create(p.TakeImage(), kPixelsPerUnit, {0.5f, 0.5f}, "water tower");
}

std::shared_ptr<const Engine::Sprite> Barn() {
    ShapePainter p(kSize, kSize);
    const Color green{0.36f, 0.72f, 0.29f, 1.0f};
    const Color wall{0.80f, 0.33f, 0.27f, 1.0f};
    Shadow(p, 48.0f);
    p.FillRoundedRect({26.0f, 16.0f}, {92.0f, 72.0f}, 5.0f, wall);
    // The eaves at y 68 overlap the wall's top at y 72, and the ridge at x 59 is the middle of the
    // wall (26 to 92).
    const std::array<glm::vec2, 5> roof{glm::vec2{18.0f, 68.0f}, glm::vec2{100.0f, 68.0f},
                                        glm::vec2{90.0f, 94.0f}, glm::vec2{59.0f, 108.0f},
                                        glm::vec2{28.0f, 94.0f}};
    p.FillPolygon(roof, green);
    p.FillRoundedRect({46.0f, 16.0f}, {72.0f, 50.0f}, 3.0f, kWhite);
    // Two crossed boards in the wall's colour, kept two pixels inside the white door's edges.
    p.FillCapsule({48.0f, 18.0f}, {70.0f, 48.0f}, 3.0f, wall);
    p.FillCapsule({70.0f, 18.0f}, {48.0f, 48.0f}, 3.0f, wall);
    p.FillRoundedRect({96.0f, 16.0f}, {112.0f, 84.0f}, 8.0f, {0.93f, 0.86f, 0.62f, 1.0f});  // silo
    p.FillCircle({104.0f, 84.0f}, 8.0f, green);
    return Engine::Sprite::Create(p.TakeImage(), kPixelsPerUnit, {0.5f, 0.5f}, "barn");
}

std::shared_ptr<const Engine::Sprite> Unassigned() {
    ShapePainter p(kSize, kSize);
    const Color grey{0.62f, 0.65f, 0.70f, 1.0f};
    Shadow(p, 30.0f);
    const std::array<glm::vec2, 5> outline{glm::vec2{36.0f, 22.0f}, glm::vec2{92.0f, 22.0f},
                                           glm::vec2{92.0f, 70.0f}, glm::vec2{64.0f, 96.0f},
                                           glm::vec2{36.0f, 70.0f}};
    // Stroked and not filled, so the inside stays free for the plus sign: two bars of equal length
    // crossing at (64, 51).
    p.StrokePolygon(outline, 7.0f, grey);
    p.FillCapsule({64.0f, 36.0f}, {64.0f, 66.0f}, 8.0f, grey);
    p.FillCapsule({49.0f, 51.0f}, {79.0f, 51.0f}, 8.0f, grey);
    return Engine::Sprite::Create(p.TakeImage(), kPixelsPerUnit, {0.5f, 0.5f}, "unassigned");
}

}  // namespace

std::shared_ptr<const Engine::Sprite> ForType(ResourceType type) {
    // The slot is the enum's number, so this order must change together with ResourceType's.
    static const std::array<std::shared_ptr<const Engine::Sprite>, 4> sprites{
        PowerPlant(), WaterTower(), Barn(), Unassigned()};
    const auto index = static_cast<size_t>(type);
    // A number past the last slot gets the unassigned outline instead of reading outside the
    // array.
    return index < sprites.size() ? sprites[index] : sprites.back();
}

}  // namespace Veltra::Scenes::ResourceArt
