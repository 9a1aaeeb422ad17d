// Icon pictures painted with the shape painter on a 128-pixel square, y up.
#include "engine/ui/ui_icons.h"

#include <array>
#include <cmath>
#include <numbers>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/render/shape_painter.h"
#include "engine/render/sprite.h"

namespace Engine {
namespace {

// Paints ten icons in code and hands them out as shared sprites. IconSprite keeps one slot per
// icon and calls Paint when the slot is empty; Paint runs the icon's own function on a fresh
// ShapePainter and wraps the image in a Sprite named by ToString. Coordinates are pixels with the
// centre at 64, 64, and later shapes cover earlier ones, so the order of calls matters. The gear
// alone gets a second pass over its finished pixels.
constexpr float kSize = static_cast<float>(kIconPixels);
constexpr glm::vec2 kCentre{kSize * 0.5f, kSize * 0.5f};
constexpr Color kShade{0.80f, 0.82f, 0.86f, 1.0f};  // the darker part of white icons

// Ten corners, 36 degrees apart, alternate between the two radii. The first is at 90 degrees, so a
// tip points straight up; the next is an inner corner at 126 degrees, then a tip at 162.
std::vector<glm::vec2> StarOutline(glm::vec2 centre, float outer, float inner) {
    std::vector<glm::vec2> points;
    for (int i = 0; i < 10; ++i) {
        const float angle = std::numbers::pi_v<float> * (0.5f + static_cast<float>(i) * 0.2f);
        const float r = i % 2 == 0 ? outer : inner;
        points.push_back(centre + r * glm::vec2(std::cos(angle), std::sin(angle)));
    }
    return points;
}

void PaintCoin(ShapePainter& p) {
    p.FillCircle(kCentre, 60.0f, Color::Hex(0xC7850A));
    // The face is smaller by 5 and raised by 3, so the dark rim shows 8 pixels below and 2 above.
    p.FillCircle(kCentre + glm::vec2(0.0f, 3.0f), 55.0f, Color::Hex(0xF6C12E));
    p.StrokeCircle(kCentre + glm::vec2(0.0f, 3.0f), 40.0f, 6.0f, Color::Hex(0xDE9E17));
    const std::vector<glm::vec2> star = StarOutline(kCentre + glm::vec2(0.0f, 3.0f), 24.0f, 10.0f);
    p.FillPolygon(star, Color::Hex(0xDE9E17));
    p.FillCircle({44.0f, 88.0f}, 8.0f, Color(1.0f, 1.0f, 1.0f, 0.55f));
}

void PaintStar(ShapePainter& p) {
    // A star reaches higher above its centre than below, so the centre is lowered: from y 60 the
    // top tip is at 122 and the lower tips near 10.
    const std::vector<glm::vec2> outer = StarOutline(kCentre - glm::vec2(0.0f, 4.0f), 62.0f, 28.0f);
    p.FillPolygon(outer, Color::Hex(0x1E6FD9));
    const std::vector<glm::vec2> inner = StarOutline(kCentre - glm::vec2(0.0f, 2.0f), 50.0f, 22.0f);
    p.FillPolygon(inner, Color::Hex(0x4CB5FF));
    p.FillCircle({52.0f, 78.0f}, 7.0f, Color(1.0f, 1.0f, 1.0f, 0.6f));
}

void PaintLock(ShapePainter& p) {
    // Painted first: the ring is centred on the body's top edge, y 78, so the body hides its lower
    // half and leaves an arch.
    p.StrokeCircle({64.0f, 78.0f}, 28.0f, 13.0f, Color::Hex(0xA7B1BC));
    p.FillRoundedRect({20.0f, 10.0f}, {108.0f, 78.0f}, 14.0f, Color::Hex(0xE39B1B));
    // Starts 6 higher than the darker body, which stays visible as a strip along the bottom.
    p.FillRoundedRect({20.0f, 16.0f}, {108.0f, 78.0f}, 14.0f, Color::Hex(0xFFC744));
    p.FillCircle({64.0f, 52.0f}, 10.0f, Color::Hex(0x7A4A05));
    p.FillCapsule({64.0f, 50.0f}, {64.0f, 32.0f}, 8.0f, Color::Hex(0x7A4A05));
}

void PaintElectricity(ShapePainter& p) {
    const std::array<glm::vec2, 7> bolt = {
        glm::vec2{76.0f, 124.0f}, {28.0f, 58.0f}, {60.0f, 58.0f}, {46.0f, 4.0f},
        {102.0f, 74.0f},          {70.0f, 74.0f}, {92.0f, 124.0f}};
    p.FillPolygon(bolt, Color::White());
    p.StrokePolygon(bolt, 4.0f, kShade);
}

void PaintWater(ShapePainter& p) {
    // The base corners are 37 from the middle at y 56, where the circle below is about 38.7 wide
    // to each side, so they sink into it and the outline has no notch.
    p.FillPolygon(
        std::array<glm::vec2, 3>{glm::vec2{64.0f, 124.0f}, {27.0f, 56.0f}, {101.0f, 56.0f}},
        Color::White());
    p.FillCircle({64.0f, 46.0f}, 40.0f, Color::White());
    p.FillCapsule({46.0f, 36.0f}, {42.0f, 52.0f}, 8.0f, kShade);
}

void PaintFood(ShapePainter& p) {
    p.FillCircle({46.0f, 54.0f}, 36.0f, Color::White());
    p.FillCircle({82.0f, 54.0f}, 36.0f, Color::White());
    p.FillCircle({64.0f, 38.0f}, 32.0f, Color::White());
    p.FillCapsule({64.0f, 84.0f}, {70.0f, 112.0f}, 8.0f, kShade);
    p.FillPolygon(
        std::array<glm::vec2, 4>{
            glm::vec2{72.0f, 100.0f}, {90.0f, 122.0f}, {112.0f, 116.0f}, {94.0f, 98.0f}},
        kShade);
    p.FillCircle({40.0f, 66.0f}, 8.0f, kShade);
}

void PaintCheck(ShapePainter& p) {
    p.FillCapsule({22.0f, 66.0f}, {50.0f, 36.0f}, 22.0f, Color::White());
    // Starts where the first stroke ends, so the two join at the corner.
    p.FillCapsule({50.0f, 36.0f}, {106.0f, 96.0f}, 22.0f, Color::White());
}

void PaintCross(ShapePainter& p) {
    p.FillCapsule({30.0f, 30.0f}, {98.0f, 98.0f}, 22.0f, Color::White());
    p.FillCapsule({30.0f, 98.0f}, {98.0f, 30.0f}, 22.0f, Color::White());
}

void PaintArrow(ShapePainter& p) {
    // The shaft runs to x 80, past the head's base at 64, so no gap shows between them.
    p.FillCapsule({18.0f, 64.0f}, {80.0f, 64.0f}, 24.0f, Color::White());
    p.FillPolygon(
        std::array<glm::vec2, 3>{glm::vec2{114.0f, 64.0f}, {64.0f, 108.0f}, {64.0f, 20.0f}},
        Color::White());
}

void PaintGear(ShapePainter& p) {
    p.FillCircle(kCentre, 42.0f, Color::White());
    for (int i = 0; i < 8; ++i) {
        const float angle = std::numbers::pi_v<float> * static_cast<float>(i) / 4.0f;
        const glm::vec2 along{std::cos(angle), std::sin(angle)};
        // The tooth's direction turned by 90 degrees, used to give it width.
        const glm::vec2 across{-along.y, along.x};
        // A tooth narrows from 26 wide at radius 30 to 20 at radius 60. Its inner corners are
        // about 33 from the centre, inside the disc of 42, so it grows out of the disc without a
        // seam.
        const std::array<glm::vec2, 4> tooth = {
            kCentre + along * 30.0f - across * 13.0f, kCentre + along * 60.0f - across * 10.0f,
            kCentre + along * 60.0f + across * 10.0f, kCentre + along * 30.0f + across * 13.0f};
        p.FillPolygon(tooth, Color::White());
    }
}

// Cuts the gear's hole: blending cannot remove paint, so coverage is taken out afterwards.
void CutHole(Image& image, glm::vec2 centre, float radius) {
    for (int row = 0; row < image.Height(); ++row) {
        for (int x = 0; x < image.Width(); ++x) {
            // Samples the pixel's middle and flips the rows, since row 0 is the top and the centre
            // is given with y up: of 128 rows, row 0 lies at y 127.5.
            const glm::vec2 p{static_cast<float>(x) + 0.5f,
                              static_cast<float>(image.Height() - 1 - row) + 0.5f};
            // The edge is softened over one pixel. For radius 18, a distance of 17.5 keeps
            // nothing, 18 keeps half and 18.5 keeps all.
            const float keep = std::clamp(glm::distance(p, centre) - radius + 0.5f, 0.0f, 1.0f);
            Rgba8& px = image.At(x, row);
            // Adding 0.5 makes the cast round to nearest instead of down.
            px.a = static_cast<uint8_t>(static_cast<float>(px.a) * keep + 0.5f);
        }
    }
}

std::shared_ptr<Sprite> Paint(UIIcon icon) {
    ShapePainter p(kIconPixels, kIconPixels);
    switch (icon) {
        case UIIcon::Coin:
            PaintCoin(p);
            break;
        case UIIcon::Star:
            PaintStar(p);
            break;
        case UIIcon::Lock:
            PaintLock(p);
            break;
        case UIIcon::Electricity:
            PaintElectricity(p);
            break;
        case UIIcon::Water:
            PaintWater(p);
            break;
        case UIIcon::Food:
            PaintFood(p);
            break;
        case UIIcon::Check:
            PaintCheck(p);
            break;
        case UIIcon::Cross:
            PaintCross(p);
            break;
        case UIIcon::Arrow:
            PaintArrow(p);
            break;
        case UIIcon::Gear:
            PaintGear(p);
            break;
    }
    Image image = p.TakeImage();
    if (icon == UIIcon::Gear) {
        CutHole(image, kCentre, 18.0f);
    }
    return Sprite::Create(std::move(image), kSize, {0.5f, 0.5f}, std::string(ToString(icon)));
}

}  // namespace

std::string_view ToString(UIIcon icon) {
    switch (icon) {
        case UIIcon::Coin:
            return "Coin";
        case UIIcon::Star:
            return "Star";
        case UIIcon::Lock:
            return "Lock";
        case UIIcon::Electricity:
            return "Electricity";
        case UIIcon::Water:
            return "Water";
        case UIIcon::Food:
            return "Food";
        case UIIcon::Check:
            return "Check";
        case UIIcon::Cross:
            return "Cross";
        case UIIcon::Arrow:
            return "Arrow";
        case UIIcon::Gear:
            return "Gear";
    }
    // Reached only by a value outside the enum.
    return "?";
}

const std::shared_ptr<Sprite>& IconSprite(UIIcon icon) {
    // Plain pictures with no tie to a run or a device, so one set serves the whole process.
    static std::array<std::shared_ptr<Sprite>, 10> icons;
    // The enum value is the index, so a new icon needs a larger array as well as its cases in
    // Paint and ToString.
    std::shared_ptr<Sprite>& slot = icons[static_cast<size_t>(icon)];
    if (slot == nullptr) {
        slot = Paint(icon);
    }
    return slot;
}

}  // namespace Engine
