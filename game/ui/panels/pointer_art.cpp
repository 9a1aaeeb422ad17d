// Painted pointer and finger pictures.
#include "game/ui/panels/pointer_art.h"

#include <array>
#include <cmath>
#include <numbers>
#include <string>

#include "engine/render/color.h"
#include "engine/render/shape_painter.h"
#include "engine/render/sprite.h"

namespace Veltra::UI::PointerArt {
namespace {

// Paints pictures in code and hands them out as shared sprites. Each public function paints on its
// first call and keeps the result in function-local statics, so later calls return a reference to
// the same sprite. Arrow prepares every turn at once and picks the nearest, Heart prepares both
// states, and the two finger pictures share PaintHand so that their outlines agree.
constexpr int kSteps = 16;
constexpr int kSize = 160;

std::shared_ptr<Engine::Sprite> PaintArrow(int step) {
    Engine::ShapePainter p(kSize, kSize);
    const glm::vec2 c{kSize * 0.5f, kSize * 0.5f};
    // Step 4 of 16 is a quarter turn: `along` becomes (-1, 0), so the tip points left.
    const float angle = 2.0f * std::numbers::pi_v<float> * static_cast<float>(step) / kSteps;
    // Up turned counter-clockwise by `angle`.
    const glm::vec2 along{-std::sin(angle), std::cos(angle)};
    // `along` turned a quarter clockwise; for a tip pointing up it is (1, 0), to the right.
    const glm::vec2 across{along.y, -along.x};
    // A triangle with its point `reach` from the centre and its base 30 from it. The base corners
    // lie about 50 away for the shadow and 47 for the white tip, inside their circles of 54 and
    // 52, so the base never shows.
    const auto tip = [&](float reach, float half) {
        return std::array<glm::vec2, 3>{c + along * reach, c + along * 30.0f + across * half,
                                        c + along * 30.0f - across * half};
    };
    // The shadow goes down first, 4 pixels larger than the shape. The white parts cover its
    // middle, and being white they take their colour from the image's Tint.
    p.FillPolygon(tip(78.0f, 40.0f), Engine::Color(0.0f, 0.0f, 0.0f, 0.25f));
    p.FillCircle(c + glm::vec2(0.0f, -4.0f), 54.0f, Engine::Color(0.0f, 0.0f, 0.0f, 0.25f));
    p.FillPolygon(tip(74.0f, 36.0f), Engine::Color::White());
    p.FillCircle(c, 52.0f, Engine::Color::White());
    return Engine::Sprite::Create(p.TakeImage(), 100.0f, {0.5f, 0.5f},
                                  "pointer arrow " + std::to_string(step));
}

// The hand: a raised index finger over a rounded fist, tip at the top left of the picture.
void PaintHand(Engine::ShapePainter& p, glm::vec2 offset, Engine::Color skin, Engine::Color cuff) {
    // y grows upwards: the cuff is at the bottom, the fist above it and the index finger highest.
    // The cuff is painted last to lie over the fist's lower edge.
    p.FillCapsule(glm::vec2{52, 176} + offset, glm::vec2{52, 100} + offset, 34.0f, skin);
    p.FillRoundedRect(glm::vec2{30, 24} + offset, glm::vec2{150, 112} + offset, 34.0f, skin);
    p.FillCapsule(glm::vec2{92, 112} + offset, glm::vec2{92, 96} + offset, 28.0f, skin);
    p.FillCapsule(glm::vec2{124, 108} + offset, glm::vec2{124, 92} + offset, 26.0f, skin);
    p.FillRoundedRect(glm::vec2{44, 0} + offset, glm::vec2{140, 30} + offset, 10.0f, cuff);
}

}  // namespace

const std::shared_ptr<Engine::Sprite>& Arrow(float angleDegrees) {
    static const std::array<std::shared_ptr<Engine::Sprite>, kSteps> sprites = [] {
        std::array<std::shared_ptr<Engine::Sprite>, kSteps> all;
        for (int i = 0; i < kSteps; ++i) {
            all[static_cast<size_t>(i)] = PaintArrow(i);
        }
        return all;
    }();
    const float steps = angleDegrees / (360.0f / kSteps);
    // Rounds to the nearest 22.5 degree step and wraps. 350 degrees is step 15.6, rounded to 16
    // and wrapped to 0.
    int index = static_cast<int>(std::lround(steps)) % kSteps;
    // The remainder keeps the sign of a negative angle: -30 degrees gives -1, which becomes 15,
    // the picture at 337.5 degrees.
    if (index < 0) {
        index += kSteps;
    }
    return sprites[static_cast<size_t>(index)];
}

const std::shared_ptr<Engine::Sprite>& Finger() {
    static const std::shared_ptr<Engine::Sprite> sprite = [] {
        Engine::ShapePainter p(180, 220);
        PaintHand(p, {0.0f, 10.0f}, Engine::Color::Hex(0x4A3426), Engine::Color::Hex(0x4A3426));
        // The coloured hand lies 4 pixels right of and above the dark one, leaving a dark rim on
        // the left and below.
        PaintHand(p, {4.0f, 14.0f}, Engine::Color::Hex(0xFFD9B8), Engine::Color::Hex(0x3EA8FF));
        // The nail catches the light.
        p.FillCapsule({56, 196}, {56, 184}, 12.0f, Engine::Color::Hex(0xFFF1E4));
        // The pivot falls at about pixel (52, 209) of the 180 x 220 picture, near the fingertip.
        return Engine::Sprite::Create(p.TakeImage(), 100.0f, {0.29f, 0.95f}, "tutor finger");
    }();
    return sprite;
}

const std::shared_ptr<Engine::Sprite>& FingerShadow() {
    static const std::shared_ptr<Engine::Sprite> sprite = [] {
        Engine::ShapePainter p(180, 220);
        PaintHand(p, {0.0f, 0.0f}, Engine::Color(0.0f, 0.0f, 0.0f, 0.28f),
                  Engine::Color(0.0f, 0.0f, 0.0f, 0.28f));
        return Engine::Sprite::Create(p.TakeImage(), 100.0f, {0.29f, 0.95f}, "tutor finger shadow");
    }();
    return sprite;
}

const std::shared_ptr<Engine::Sprite>& Heart(bool full) {
    auto paint = [](bool filled) {
        Engine::ShapePainter p(128, 128);
        const Engine::Color color =
            filled ? Engine::Color::Hex(0xFF5A5F) : Engine::Color(0.0f, 0.0f, 0.0f, 0.35f);
        p.FillCircle({42, 82}, 30.0f, color);
        p.FillCircle({86, 82}, 30.0f, color);
        // The last corner is repeated, so the four points form a triangle that closes the two
        // circles into a point at the bottom.
        const std::array<glm::vec2, 4> tip{glm::vec2{15, 70}, {113, 70}, {64, 14}, {64, 14}};
        p.FillPolygon(tip, color);
        if (filled) {
            p.FillCircle({36, 92}, 9.0f, Engine::Color(1.0f, 1.0f, 1.0f, 0.6f));
        }
        return Engine::Sprite::Create(p.TakeImage(), 100.0f, {0.5f, 0.5f},
                                      filled ? "heart full" : "heart empty");
    };
    // Both hearts are painted on the first call, whichever one was asked for.
    static const std::shared_ptr<Engine::Sprite> fullHeart = paint(true);
    static const std::shared_ptr<Engine::Sprite> emptyHeart = paint(false);
    return full ? fullHeart : emptyHeart;
}

}  // namespace Veltra::UI::PointerArt
