// Headless screenshots of the real executable, at the phone size and a landscape size.
#include <gtest/gtest.h>

#include "tests/e2e/run_veltra.h"

#include <sys/wait.h>
#include <array>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

#include "engine/render/image.h"

namespace {

using E2e::RunResult;
using E2e::RunVeltra;

// In this process's own folder: other test runs on the machine use the same names.
std::string TempPng(const char* name) {
    return (E2e::IsolatedDataHome() / name).string();
}

// The demonstration scene: sea all round, the region "Fields" in sand, a white city plate.
TEST(Screenshot, HeadlessRunWritesThePngOfTheLastFrameAtTheRequestedSize) {
    const struct {
        const char* Size;
        int Width;
        int Height;
    } cases[] = {{"540x960", 540, 960}, {"1280x720", 1280, 720}};
    for (const auto& c : cases) {
        const std::string path = TempPng("veltra_e2e_screenshot.png");
        // Both cases write to the same path, so without this a run that wrote no file could pass
        // on a picture left there earlier.
        std::filesystem::remove(path);
        // The message checked below names frame 3 because the run is told to stop after three
        // frames.
        const RunResult r = RunVeltra("--headless --frames 3 --scene RenderDemo --size " +
                                      std::string(c.Size) + " --screenshot " + path);
        ASSERT_EQ(r.ExitCode, 0) << r.Output;
        EXPECT_NE(r.Output.find("Screenshot of frame 3: " + path), std::string::npos) << r.Output;
        const auto image = Engine::Image::LoadPng(path);
        // The picture is already decoded into memory here. Deleting the file before the ASSERT
        // means a failure, which leaves the test at once, leaves no file behind.
        std::filesystem::remove(path);
        ASSERT_TRUE(image.has_value()) << c.Size;
        EXPECT_EQ(image->Width(), c.Width);
        EXPECT_EQ(image->Height(), c.Height);
        // Camera: size 5 at the origin, so pixels per unit = height / 10.
        const float ppu = c.Height / 10.0f;
        // Turns world units into a pixel counted from the bottom left, with the origin at the
        // image centre. At 540x960 there are 96 pixels per unit, so (-2, -2.2) is pixel (78, 268).
        // At 1280x720 there are 72, which gives (496, 201).
        const auto at = [&](float x, float y) {
            return image->AtBottomUp(static_cast<int>(c.Width / 2.0f + x * ppu),
                                     static_cast<int>(c.Height / 2.0f + y * ppu));
        };
        // Colours are compared exactly, so each sampled point has to lie well inside an evenly
        // coloured area. Pixel (2, 2) is the bottom left corner, which is sea at both sizes.
        EXPECT_EQ(image->AtBottomUp(2, 2), (Engine::Rgba8{0x2b, 0x5c, 0x86, 255})) << c.Size;
        EXPECT_EQ(at(-2.0f, -2.2f), (Engine::Rgba8{0xe0, 0xcf, 0x8e, 255})) << c.Size;
        EXPECT_EQ(at(-1.0f - 0.2f, -0.9f), (Engine::Rgba8{255, 255, 255, 255})) << c.Size;
    }
}

// Frames nobody looks at are not drawn; drawing them anyway must not change the picture.
TEST(Screenshot, DrawingEveryFrameGivesTheSamePictureAsDrawingOnlyTheLast) {
    for (const char* size : {"540x960", "1280x720"}) {
        // Index 0 is the run that draws only what it needs, index 1 the run with --draw.
        std::optional<Engine::Image> images[2];
        for (int drawAll = 0; drawAll < 2; ++drawAll) {
            const std::string path = TempPng("draw.png");
            const std::filesystem::path data =
                E2e::IsolatedDataHome() / ("draw-" + std::to_string(drawAll) + size);
            // Each size and mode gets its own empty data folder, such as draw-0540x960. Otherwise
            // the second run would start from what the first one stored, and the pictures could
            // differ for that reason alone.
            std::filesystem::remove_all(data);
            // The seed and the frame count are the same in both runs, which leaves --draw as the
            // only difference in play.
            const RunResult r = RunVeltra("--headless --frames 40 --seed 3 --size " +
                                          std::string(size) + " --data-dir " + data.string() +
                                          (drawAll ? " --draw" : "") + " --screenshot " + path);
            ASSERT_EQ(r.ExitCode, 0) << r.Output;
            images[drawAll] = Engine::Image::LoadPng(path);
            std::filesystem::remove(path);
            ASSERT_TRUE(images[drawAll].has_value()) << size;
        }
        // The loops below take their bounds from the first picture and read both, so the sizes
        // must match before any pixel is read.
        ASSERT_EQ(images[0]->Width(), images[1]->Width());
        ASSERT_EQ(images[0]->Height(), images[1]->Height());
        // Differing pixels are counted, so a failure prints one number instead of a line for each
        // pixel.
        int differing = 0;
        for (int y = 0; y < images[0]->Height(); ++y) {
            for (int x = 0; x < images[0]->Width(); ++x) {
                differing += images[0]->At(x, y) == images[1]->At(x, y) ? 0 : 1;
            }
        }
        EXPECT_EQ(differing, 0) << size;
    }
}

TEST(Screenshot, BadSizesAndPathsAreRefused) {
    // Code 2 goes with arguments that are refused, code 1 with a run that could not write its
    // result. "540" has no height at all, while "0x960" has the right shape but a width below 16.
    const struct {
        const char* Args;
        int Code;
        const char* Message;
    } cases[] = {
        {"--size 540", 2, "bad value for --size: expected WIDTHxHEIGHT"},
        {"--size 0x960", 2, "bad value for --size: expected WIDTHxHEIGHT, each from 16"},
        {"--font /no/such/font.ttf", 2, "bad value for --font: no font file at"},
        {"--headless --scene Nowhere", 2, "unknown scene 'Nowhere'"},
        {"--headless --frames 1 --screenshot /no/such/dir/x.png", 1, "cannot write the screenshot"},
    };
    // EXPECT is used here so that one failing case doesn't hide the ones after it.
    for (const auto& c : cases) {
        const RunResult r = RunVeltra(c.Args);
        EXPECT_EQ(r.ExitCode, c.Code) << c.Args << "\n" << r.Output;
        EXPECT_NE(r.Output.find(c.Message), std::string::npos) << c.Args << "\n" << r.Output;
    }
}

}  // namespace
