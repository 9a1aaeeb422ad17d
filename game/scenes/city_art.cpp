// Painted city pictures: houses grow into a town and then into towers, roofs in the city's
// colour.
#include "game/scenes/city_art.h"

#include <array>

#include <glm/vec2.hpp>

#include "engine/render/color.h"
#include "engine/render/shape_painter.h"
#include "engine/render/sprite.h"

namespace Veltra::Scenes::CityArt {
namespace {

using Engine::Color;
using Engine::ShapePainter;

// Draws the city pictures in code and hands them out by name. The first call of Sprites builds the
// whole map: for each pair of colour and band, Paint picks a palette and a composition, and the
// helpers for shadow, house and tower draw their parts into one painter. Later shapes cover
// earlier ones, so the order of the calls decides what stands in front. Coordinates are pixels of
// the square image, with y growing upwards from the ground line.
constexpr int kSize = 128;
// Equal to kSize, so a picture is one unit wide.
constexpr float kPixelsPerUnit = 128.0f;
// Leaves room below the buildings for the shadow, whose discs reach down to 18 - 2 - 8 = 8.
constexpr float kGround = 18.0f;

struct Palette {
    Color Roof;
    Color RoofDark;
    Color Accent;
};
// Indexed by colour number; raising kColors needs a new row here as well.
constexpr std::array<Palette, kColors> kPalettes{{
    {{0.89f, 0.36f, 0.30f, 1.0f}, {0.70f, 0.24f, 0.21f, 1.0f}, {0.98f, 0.62f, 0.45f, 1.0f}},
    {{0.27f, 0.52f, 0.86f, 1.0f}, {0.18f, 0.36f, 0.66f, 1.0f}, {0.55f, 0.75f, 0.98f, 1.0f}},
    {{0.20f, 0.66f, 0.58f, 1.0f}, {0.12f, 0.47f, 0.42f, 1.0f}, {0.52f, 0.86f, 0.76f, 1.0f}},
}};
constexpr Color kWall{0.98f, 0.95f, 0.88f, 1.0f};
constexpr Color kWallShade{0.88f, 0.83f, 0.74f, 1.0f};
constexpr Color kWindow{0.99f, 0.86f, 0.42f, 1.0f};
constexpr Color kGlass{0.62f, 0.80f, 0.93f, 1.0f};
constexpr Color kDoor{0.45f, 0.32f, 0.24f, 1.0f};
constexpr Color kShadow{0.0f, 0.0f, 0.0f, 0.18f};
constexpr Color kTowerWall{0.86f, 0.89f, 0.93f, 1.0f};
constexpr Color kTowerShade{0.70f, 0.75f, 0.82f, 1.0f};

void GroundShadow(ShapePainter& p, float halfWidth) {
    // A flat ellipse from overlapping discs keeps the soft edge of the painter.
    for (float x = -halfWidth + 8.0f; x <= halfWidth - 8.0f; x += 4.0f) {
        // Discs of radius 8 set 4 apart overlap, so their faint alpha adds up towards the middle
        // and fades at the ends. The inset of 8 in the loop keeps the outer discs within
        // halfWidth.
        p.FillCircle({64.0f + x, kGround - 2.0f}, 8.0f, {0.0f, 0.0f, 0.0f, 0.035f});
    }
    p.FillRoundedRect({64.0f - halfWidth, kGround - 6.0f}, {64.0f + halfWidth, kGround + 2.0f},
                      4.0f, kShadow);
}

// x is the left edge of the wall; the roof reaches 5 further on each side. A house at x 30, 30
// wide and 26 high, spans 25 to 65, with its wall top at 44 and its peak at 44 + 16.5 = 60.5.
void House(ShapePainter& p, float x, float width, float height, const Palette& palette) {
    const float top = kGround + height;
    p.FillRoundedRect({x, kGround}, {x + width, top}, 3.0f, kWall);
    p.FillRoundedRect({x + width * 0.72f, kGround}, {x + width, top}, 3.0f, kWallShade);
    // Starts 2 below the wall top, so no gap shows between wall and roof.
    const std::array<glm::vec2, 3> roof{glm::vec2{x - 5.0f, top - 2.0f},
                                        glm::vec2{x + width + 5.0f, top - 2.0f},
                                        glm::vec2{x + width * 0.5f, top + width * 0.55f}};
    p.FillPolygon(roof, palette.Roof);
    const std::array<glm::vec2, 3> roofShade{glm::vec2{x + width * 0.5f, top - 2.0f},
                                             glm::vec2{x + width + 5.0f, top - 2.0f},
                                             glm::vec2{x + width * 0.5f, top + width * 0.55f}};
    p.FillPolygon(roofShade, palette.RoofDark);
    const float doorWidth = width * 0.26f;
    p.FillRoundedRect({x + width * 0.18f, kGround},
                      {x + width * 0.18f + doorWidth, kGround + 12.0f}, 2.0f, kDoor);
    p.FillRoundedRect({x + width * 0.55f, kGround + height * 0.45f},
                      {x + width * 0.55f + 7.0f, kGround + height * 0.45f + 7.0f}, 1.5f, kWindow);
}

// The glass flag changes only the colour of the windows.
void Tower(ShapePainter& p, float x, float width, float height, const Palette& palette,
           bool glass) {
    const float top = kGround + height;
    p.FillRoundedRect({x, kGround}, {x + width, top}, 3.0f, kTowerWall);
    p.FillRoundedRect({x + width * 0.68f, kGround}, {x + width, top}, 3.0f, kTowerShade);
    p.FillRoundedRect({x - 1.0f, top - 5.0f}, {x + width + 1.0f, top + 2.0f}, 2.0f, palette.Roof);
    const Color cell = glass ? kGlass : kWindow;
    // Both loops test the far edge of a window, so only whole ones are drawn, clear of the roof
    // strip. A tower 28 wide and 58 high gets 4 rows of 3.
    for (float y = kGround + 8.0f; y + 6.0f < top - 7.0f; y += 10.0f) {
        for (float cx = x + 4.0f; cx + 5.0f < x + width - 2.0f; cx += 8.0f) {
            p.FillRoundedRect({cx, y}, {cx + 5.0f, y + 6.0f}, 1.0f, cell);
        }
    }
}

std::shared_ptr<const Engine::Sprite> Paint(int color, int band) {
    // The index is not checked: color must be 0 to kColors - 1, which the loop in Sprites keeps
    // to.
    const Palette& palette = kPalettes[static_cast<size_t>(color)];
    ShapePainter p(kSize, kSize);
    switch (band) {
        case 1:  // a village: two cottages
            GroundShadow(p, 40.0f);
            House(p, 30.0f, 30.0f, 26.0f, palette);
            House(p, 68.0f, 28.0f, 20.0f, palette);
            break;
        case 2:  // a town: a hall between two houses
            GroundShadow(p, 50.0f);
            Tower(p, 50.0f, 28.0f, 58.0f, palette, false);
            // The ball rests on the roof strip: its lowest point is 66 - 6 = 60 above ground, and
            // the strip ends at 58 + 2.
            p.FillCircle({64.0f, kGround + 66.0f}, 6.0f, palette.Accent);
            House(p, 20.0f, 26.0f, 24.0f, palette);
            House(p, 84.0f, 26.0f, 22.0f, palette);
            break;
        default:  // a city: towers of glass over a house
            GroundShadow(p, 56.0f);
            Tower(p, 22.0f, 24.0f, 62.0f, palette, true);
            Tower(p, 50.0f, 28.0f, 92.0f, palette, true);
            // The mast tops out at 18 + 104 + 3 = 125, just inside the 128 pixel image.
            p.FillCapsule({64.0f, kGround + 94.0f}, {64.0f, kGround + 104.0f}, 3.0f,
                          palette.RoofDark);
            Tower(p, 82.0f, 24.0f, 48.0f, palette, true);
            // Drawn last to stand in front of the left tower: the house covers 12 to 32 and the
            // tower starts at 22.
            House(p, 12.0f, 20.0f, 16.0f, palette);
            break;
    }
    return Engine::Sprite::Create(p.TakeImage(), kPixelsPerUnit, {0.5f, 0.5f},
                                  SpriteName(color, band));
}

}  // namespace

// Supplies both the map key and the sprite's own name, so the two agree; colour 0 and band 1 give
// "City0Grade1".
std::string SpriteName(int color, int band) {
    return "City" + std::to_string(color) + "Grade" + std::to_string(band);
}

const std::unordered_map<std::string, std::shared_ptr<const Engine::Sprite>>& Sprites() {
    // A function-local static is initialised once, on the first call, even with several threads,
    // and later calls return the same map.
    static const auto sprites = [] {
        std::unordered_map<std::string, std::shared_ptr<const Engine::Sprite>> all;
        for (int color = 0; color < kColors; ++color) {
            for (int band = 1; band <= kBands; ++band) {
                all.emplace(SpriteName(color, band), Paint(color, band));
            }
        }
        return all;
    }();
    return sprites;
}

}  // namespace Veltra::Scenes::CityArt
