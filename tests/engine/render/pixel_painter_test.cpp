// Whole-pixel drawing of fills and rounded rectangles: the pixels against the mask they come
// from, clipping at the screen's edges, and leaving out what a later opaque shape covers.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <SDL.h>

#include "engine/core/log.h"
#include "engine/render/detail/pixel_painter.h"
#include "engine/render/detail/rounded_mask.h"
#include "engine/render/detail/texture_cache.h"
#include "engine/render/font.h"
#include "engine/render/image.h"
#include "engine/render/sprite.h"
#include "engine/render/window.h"
#include "tests/support/headless_scene.h"

namespace {
using namespace Engine;
using detail::PixelRect;

std::string Describe(const PixelRect& r) {
    return "[" + std::to_string(r.X0) + "," + std::to_string(r.Y0) + " .. " + std::to_string(r.X1) +
           "," + std::to_string(r.Y1) + ")";
}

TEST(PixelRectSubtractTest, PiecesCoverExactlyWhatNoHoleCoversAndNeverOverlap) {
    struct Case {
        const char* name;
        PixelRect rect;
        std::vector<PixelRect> holes;
    };
    const Case cases[] = {
        {"no hole", {2, 3, 17, 12}, {}},
        {"hole inside", {2, 3, 17, 12}, {{5, 5, 9, 8}}},
        {"hole over everything", {2, 3, 17, 12}, {{0, 0, 20, 20}}},
        {"hole over one edge", {2, 3, 17, 12}, {{10, 0, 20, 20}}},
        {"hole beside, touching", {2, 3, 17, 12}, {{17, 3, 20, 12}}},
        {"two crossing holes", {0, 0, 20, 20}, {{4, 0, 8, 20}, {0, 10, 20, 13}}},
        {"overlapping holes", {0, 0, 20, 20}, {{2, 2, 12, 12}, {8, 8, 18, 18}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<PixelRect> pieces{{100, 100, 101, 101}};  // kept: the result is appended
        std::vector<PixelRect> scratch;
        detail::Subtract(c.rect, c.holes, pieces, scratch);
        ASSERT_FALSE(pieces.empty());
        EXPECT_EQ(pieces.front(), (PixelRect{100, 100, 101, 101}));
        int count[20][20] = {};
        for (size_t i = 1; i < pieces.size(); ++i) {
            const PixelRect& p = pieces[i];
            EXPECT_FALSE(p.Empty()) << Describe(p);
            for (int y = p.Y0; y < p.Y1; ++y) {
                for (int x = p.X0; x < p.X1; ++x) {
                    ASSERT_TRUE(x >= 0 && x < 20 && y >= 0 && y < 20) << Describe(p);
                    ++count[y][x];
                }
            }
        }
        for (int y = 0; y < 20; ++y) {
            for (int x = 0; x < 20; ++x) {
                bool wanted = x >= c.rect.X0 && x < c.rect.X1 && y >= c.rect.Y0 && y < c.rect.Y1;
                for (const PixelRect& h : c.holes) {
                    wanted = wanted && !(x >= h.X0 && x < h.X1 && y >= h.Y0 && y < h.Y1);
                }
                EXPECT_EQ(count[y][x], wanted ? 1 : 0) << x << "," << y;
            }
        }
    }
}

constexpr Rgba8 kBackground{10, 60, 200, 255};

// 200 x 200 device pixels over a known background.
class PixelPainterTest : public ::testing::Test {
protected:
    void SetUp() override {
        window = TestSupport::OpenHeadlessWindow(200, 200);
        ASSERT_NE(window, nullptr);
        textures = std::make_unique<detail::TextureCache>(window->NativeRenderer());
        painter = std::make_unique<detail::PixelPainter>(window->NativeRenderer(), *textures);
    }
    void TearDown() override {
        if (target != nullptr) {
            SDL_SetRenderTarget(window->NativeRenderer(), nullptr);
            SDL_DestroyTexture(target);
        }
    }
    // Into the window, or into a texture: the software renderer's window is written directly,
    // anything else goes through the device's own drawing.
    void Begin(bool intoTexture = false) {
        SDL_Renderer* device = window->NativeRenderer();
        if (intoTexture && target == nullptr) {
            target = SDL_CreateTexture(device, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_TARGET,
                                       200, 200);
            ASSERT_NE(target, nullptr);
        }
        SDL_SetRenderTarget(device, intoTexture ? target : nullptr);
        window->Clear(
            Color(kBackground.r / 255.0f, kBackground.g / 255.0f, kBackground.b / 255.0f, 1.0f));
        painter->Begin({0, 0, 200, 200});
    }

    std::unique_ptr<Window> window;
    std::unique_ptr<detail::TextureCache> textures;
    std::unique_ptr<detail::PixelPainter> painter;
    SDL_Texture* target = nullptr;
};

// What a rounded rectangle should give: corners at the mask's own pixels, edges from its middle
// row and column, the middle from its centre, blended over the background.
Rgba8 Expected(const PixelRect& r, const detail::RoundedMask& mask, Rgba8 color, int x, int y) {
    if (x < r.X0 || x >= r.X1 || y < r.Y0 || y >= r.Y1) {
        return kBackground;
    }
    const int c = mask.Corner;
    const int side = 2 * c + 1;
    auto texel = [&](int at, int lo, int hi) {
        return at - lo < c ? at - lo : (at >= hi - c ? side - (hi - at) : c);
    };
    const int a = mask.Picture.At(texel(x, r.X0, r.X1), texel(y, r.Y0, r.Y1)).a * color.a / 255;
    auto blend = [a](int src, int dst) {
        return static_cast<uint8_t>(src * a / 255 + dst * (255 - a) / 255);
    };
    const Rgba8 bg = kBackground;
    return {blend(color.r, bg.r), blend(color.g, bg.g), blend(color.b, bg.b), 255};
}

TEST_F(PixelPainterTest, RoundedRectanglesFollowTheirMaskPixelForPixel) {
    struct Case {
        PixelRect rect;
        int radius, softness;
        uint8_t alpha;
    };
    const Case cases[] = {
        {{20, 30, 180, 130}, 24, 0, 255},    // sharp
        {{20, 30, 180, 130}, 10, 16, 200},   // soft, translucent: a shadow
        {{-30, -20, 90, 70}, 20, 8, 255},    // off the top left
        {{150, 150, 260, 230}, 30, 0, 128},  // off the bottom right
        {{50, 50, 52, 52}, 5, 0, 255},       // two pixels: no room for a corner
        {{40, 40, 160, 48}, 12, 4, 255},     // thin: radius lowered, no middle
        {{10, 10, 190, 190}, 0, 0, 77},      // no corner at all
    };
    const Rgba8 color{250, 120, 20, 255};
    for (const bool intoTexture : {false, true})
        for (const Case& c : cases) {
            SCOPED_TRACE(Describe(c.rect) + " radius " + std::to_string(c.radius) + " softness " +
                         std::to_string(c.softness) + " alpha " + std::to_string(c.alpha) +
                         (intoTexture ? " into a texture" : " into the window"));
            Begin(intoTexture);
            const Rgba8 tint{color.r, color.g, color.b, c.alpha};
            painter->Rounded(c.rect, c.radius, c.softness, tint);
            const Image frame = window->ReadPixels();
            const detail::RoundedMask mask = detail::MakeRoundedMask(
                detail::FittingRadius(c.radius, c.softness, static_cast<float>(c.rect.Width()),
                                      static_cast<float>(c.rect.Height())),
                c.softness);
            int wrong = 0;
            for (int y = 0; y < 200 && wrong < 5; ++y) {
                for (int x = 0; x < 200 && wrong < 5; ++x) {
                    const Rgba8 want = Expected(c.rect, mask, tint, x, y);
                    const Rgba8 got = frame.At(x, y);
                    // Blending blits round a little differently from the exact formula.
                    if (std::abs(got.r - want.r) > 2 || std::abs(got.g - want.g) > 2 ||
                        std::abs(got.b - want.b) > 2) {
                        ++wrong;
                        ADD_FAILURE() << "at " << x << "," << y << ": " << int(got.r) << ","
                                      << int(got.g) << "," << int(got.b) << " wanted "
                                      << int(want.r) << "," << int(want.g) << "," << int(want.b);
                    }
                }
            }
        }
}

TEST_F(PixelPainterTest, LeavingOutWhatAnOpaqueFaceCoversGivesTheSamePixels) {
    struct Case {
        PixelRect face;
        int radius, softness;
    };
    // A soft shadow offset below each face; the faces' own edges are sharp or soft.
    const Case cases[] = {
        {{40, 40, 160, 120}, 16, 0},
        {{40, 40, 160, 120}, 10, 6},
        {{-20, 60, 120, 220}, 30, 2},  // off two edges
    };
    const Rgba8 shadow{0, 0, 0, 90};
    const Rgba8 face{240, 240, 235, 255};
    for (const bool intoTexture : {false, true})
        for (const Case& c : cases) {
            SCOPED_TRACE(Describe(c.face) + (intoTexture ? " into a texture" : " into the window"));
            const PixelRect below{c.face.X0 - 8, c.face.Y0 - 2, c.face.X1 + 8, c.face.Y1 + 14};
            std::vector<PixelRect> covers;
            detail::OpaqueCover(c.face, c.radius, c.softness, face, *textures, covers);
            ASSERT_FALSE(covers.empty());

            Begin(intoTexture);
            painter->Rounded(below, c.radius + 8, 16, shadow);
            painter->Rounded(c.face, c.radius, c.softness, face);
            const Image whole = window->ReadPixels();

            Begin(intoTexture);
            painter->SetHoles(covers);
            painter->Rounded(below, c.radius + 8, 16, shadow);
            painter->SetHoles({});
            painter->Rounded(c.face, c.radius, c.softness, face);
            const Image covered = window->ReadPixels();

            int differing = 0;
            for (int y = 0; y < 200; ++y) {
                for (int x = 0; x < 200; ++x) {
                    differing += whole.At(x, y) == covered.At(x, y) ? 0 : 1;
                }
            }
            EXPECT_EQ(differing, 0);
        }
    // A face that lets anything through covers nothing.
    std::vector<PixelRect> none;
    detail::OpaqueCover({40, 40, 160, 120}, 16, 0, {240, 240, 235, 254}, *textures, none);
    EXPECT_TRUE(none.empty());
}

TEST_F(PixelPainterTest, TintedMasksStayFewWhileAColourAnimates) {
    SDL_Texture* kept = textures->TintedMask(12, 0, {1, 2, 3, 255});
    ASSERT_NE(kept, nullptr);
    for (int i = 0; i < 200; ++i) {
        EXPECT_EQ(textures->TintedMask(12, 0, {1, 2, 3, 255}), kept);
        textures->TintedMask(12, 0, {200, 100, 50, static_cast<uint8_t>(i)});
        textures->EndFrame();
    }
    EXPECT_LE(textures->MaskTextureCount(), 64u);
}

TEST_F(PixelPainterTest, ScaledSpritesAreKeptOnlyOnceTheirSizeHoldsStill) {
    const auto sprite = Sprite::Create(Image(32, 32, {255, 255, 255, 255}), 32.0f);
    const Rgba8 white{255, 255, 255, 255};
    // First seen: made at once. Then a size a frame (a tween): none made while it lasts.
    EXPECT_NE(textures->ForScaledSprite(*sprite, 20, 20, white), nullptr);
    textures->EndFrame();
    for (int size = 21; size < 30; ++size) {
        EXPECT_EQ(textures->ForScaledSprite(*sprite, size, size, white), nullptr) << size;
        textures->EndFrame();
    }
    EXPECT_EQ(textures->ScaledSpriteTextureCount(), 1u);
    // Held at its last size: made after some frames, and kept from then on.
    SDL_Texture* held = nullptr;
    for (int frame = 0; frame < 30 && held == nullptr; ++frame) {
        held = textures->ForScaledSprite(*sprite, 29, 29, white);
        textures->EndFrame();
    }
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(textures->ForScaledSprite(*sprite, 29, 29, white), held);
    EXPECT_EQ(textures->ScaledSpriteTextureCount(), 2u);
    // Shown again after a pause at a new size (growing into view): not made at once either.
    for (int frame = 0; frame < 5; ++frame) {
        textures->EndFrame();
    }
    EXPECT_EQ(textures->ForScaledSprite(*sprite, 40, 40, white), nullptr);
    textures->EndFrame();
    // Then shown still at two new sizes at once (a button's coin beside the HUD's): both made.
    bool small = false;
    bool large = false;
    for (int frame = 0; frame < 30 && !(small && large); ++frame) {
        small = textures->ForScaledSprite(*sprite, 44, 44, white) != nullptr;
        large = textures->ForScaledSprite(*sprite, 60, 60, white) != nullptr;
        textures->EndFrame();
    }
    EXPECT_TRUE(small);
    EXPECT_TRUE(large);
}

TEST_F(PixelPainterTest, UnusedScaledSpritesStayWhileSmallAndGoOnceTheyAddUpToMegabytes) {
    const Rgba8 white{255, 255, 255, 255};
    const auto icon = Sprite::Create(Image(32, 32, {255, 255, 255, 255}), 32.0f);
    SDL_Texture* made = textures->ForScaledSprite(*icon, 75, 75, white);
    ASSERT_NE(made, nullptr);
    // Out of view for half a minute, as an icon is while the map is panned elsewhere.
    for (int frame = 0; frame < 1800; ++frame) {
        textures->EndFrame();
    }
    EXPECT_EQ(textures->ScaledSpriteTextureCount(), 1u);
    EXPECT_EQ(textures->ForScaledSprite(*icon, 75, 75, white), made) << "kept, not made again";
    // Large pictures past the budget: the unused ones go after a while, the small one with them.
    const auto big = Sprite::Create(Image(64, 64, {255, 255, 255, 255}), 64.0f);
    const auto other = Sprite::Create(Image(64, 64, {255, 255, 255, 255}), 64.0f);
    ASSERT_NE(textures->ForScaledSprite(*big, 1000, 1000, white), nullptr);
    ASSERT_NE(textures->ForScaledSprite(*other, 1000, 1000, white), nullptr);
    EXPECT_EQ(textures->ScaledSpriteTextureCount(), 3u);
    for (int frame = 0; frame < 400; ++frame) {
        textures->EndFrame();
    }
    EXPECT_EQ(textures->ScaledSpriteTextureCount(), 0u);
}

TEST_F(PixelPainterTest, TextInEveryColourIsBlendedFromItsOneCoverageAndMakesNoTextureOfItsOwn) {
    const Image* coverage = nullptr;
    const TextTexture white = textures->ForText("Level 3", 24, false, &coverage);
    ASSERT_NE(white.Texture, nullptr) << "no font here";
    ASSERT_NE(coverage, nullptr);
    ASSERT_EQ(coverage->Width(), white.Width);
    ASSERT_EQ(coverage->Height(), white.Height);
    const PixelRect at{30, 40, 30 + white.Width, 40 + white.Height};
    // Dark ink, a shadow's translucent black, white, and a tween's colour each frame: every one
    // the exact blend of its coverage, drawn the first time it is asked for.
    const Rgba8 colors[] = {{31, 38, 51, 255}, {0, 0, 0, 89},     {255, 255, 255, 255},
                            {21, 30, 40, 255}, {22, 30, 40, 255}, {23, 30, 40, 128}};
    for (const bool intoTexture : {false, true}) {
        for (const Rgba8& color : colors) {
            SCOPED_TRACE(std::to_string(color.r) + "," + std::to_string(color.g) + "," +
                         std::to_string(color.b) + "," + std::to_string(color.a) +
                         (intoTexture ? " into a texture" : " into the window"));
            Begin(intoTexture);
            textures->ForText("Level 3", 24, false, &coverage);
            painter->Text(*coverage, white.Texture, at, color);
            const Image frame = window->ReadPixels();
            textures->EndFrame();
            int wrong = 0;
            bool inked = false;
            for (int y = 0; y < 200 && wrong < 5; ++y) {
                for (int x = 0; x < 200 && wrong < 5; ++x) {
                    const bool inside = x >= at.X0 && x < at.X1 && y >= at.Y0 && y < at.Y1;
                    const int a = inside ? coverage->At(x - at.X0, y - at.Y0).a * color.a / 255 : 0;
                    inked = inked || a > color.a / 2;
                    auto blend = [a](int src, int dst) {
                        return (src * a + dst * (255 - a)) / 255;
                    };
                    const Rgba8 got = frame.At(x, y);
                    const int want[3] = {blend(color.r, kBackground.r),
                                         blend(color.g, kBackground.g),
                                         blend(color.b, kBackground.b)};
                    // Exact in the window; the device's own blending rounds a little otherwise.
                    const int slack = intoTexture ? 2 : 0;
                    if (std::abs(got.r - want[0]) > slack || std::abs(got.g - want[1]) > slack ||
                        std::abs(got.b - want[2]) > slack) {
                        ++wrong;
                        ADD_FAILURE() << "at " << x << "," << y << ": " << int(got.r) << ","
                                      << int(got.g) << "," << int(got.b) << " wanted " << want[0]
                                      << "," << want[1] << "," << want[2];
                    }
                }
            }
            EXPECT_TRUE(inked);
        }
    }
    EXPECT_EQ(textures->TextTextureCount(), 1u);
}

TEST_F(PixelPainterTest, TextIsTheSameFromEveryCacheAndAnUnreadableFontIsSaidOnce) {
    // Caches share the bytes of a font file: the second draws the first one's very glyphs.
    detail::TextureCache other(window->NativeRenderer());
    const Image* small = nullptr;
    const Image* again = nullptr;
    ASSERT_NE(textures->ForText("Road", 18, false, &small).Texture, nullptr) << "no font here";
    ASSERT_NE(other.ForText("Road", 18, false, &again).Texture, nullptr);
    ASSERT_NE(other.ForText("Road", 30, true).Texture, nullptr);
    ASSERT_EQ(small->Width(), again->Width());
    EXPECT_EQ(
        std::memcmp(small->Data(), again->Data(), sizeof(Rgba8) * small->Width() * small->Height()),
        0);

    const std::string missing = ::testing::TempDir() + "/no_such_font.ttf";
    Fonts::SetDefaultPath(missing);
    LogCapture capture;
    detail::TextureCache unreadable(window->NativeRenderer());
    EXPECT_EQ(unreadable.ForText("Road", 18, false).Texture, nullptr);
    EXPECT_EQ(unreadable.ForText("Road", 24, false).Texture, nullptr);
    Fonts::SetDefaultPath("");
    EXPECT_EQ(
        capture.Messages(LogLevel::Error),
        (std::vector<std::string>{"Cannot open the font '" + missing + "': cannot read the file"}));
}

}  // namespace
