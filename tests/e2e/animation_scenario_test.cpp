// The animation demo played headless: the mannequin's animator moves from state to state as the
// dumps show, and the crowd of baked copies is drawn with it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/render/image.h"
#include "tests/e2e/run_veltra.h"

namespace {
using E2e::RunResult;

TEST(AnimationScenario, TheMannequinCrossFadesAndTheDumpSaysSo) {
    setenv("LP_NUM_THREADS", "2", 0);
    const std::filesystem::path data = E2e::IsolatedDataHome() / "animation";
    std::filesystem::create_directories(data);
    nlohmann::json dumps;
    // The demo fades to its next state every 2.5 s, over 0.25 s.
    const RunResult r = E2e::RunScenario(data, R"({"steps": [
        {"wait": 1.0}, {"dump": "idle"},
        {"wait": 1.6}, {"dump": "fading"},
        {"wait": 0.4}, {"dump": "running"}]})",
                                         dumps, "--scene AnimationDemo --draw");
    ASSERT_EQ(r.ExitCode, 0) << r.Output;
    ASSERT_EQ(dumps.size(), 3u);
    struct Expect {
        const char* State;
        bool InTransition;
        const char* Next;
    };
    const Expect expected[] = {{"Breathing Idle", false, nullptr},
                               {"Breathing Idle", true, "Running"},
                               {"Running", false, nullptr}};
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const auto& animators = dumps[i]["animators"];
        ASSERT_EQ(animators.size(), 1u) << animators.dump();
        const auto& a = animators[0];
        EXPECT_EQ(a["object"], "Mannequin");
        EXPECT_EQ(a["state"], expected[i].State) << a.dump();
        EXPECT_EQ(a["inTransition"], expected[i].InTransition) << a.dump();
        if (expected[i].Next != nullptr) {
            EXPECT_EQ(a["nextState"], expected[i].Next) << a.dump();
        } else {
            EXPECT_TRUE(a["nextState"].is_null()) << a.dump();
        }
        EXPECT_GE(a["normalizedTime"].get<double>(), 0.0);
        EXPECT_LE(a["normalizedTime"].get<double>(), 1.0);
        EXPECT_EQ(a["speed"], 1.0);
    }
    // The mannequin and the floor, and the 200 copies (of some 700 triangles) in one call.
    const auto& drawn = dumps[2]["render3d"];
    EXPECT_GE(drawn["triangles"].get<size_t>(), 200u * 600u) << drawn.dump();
    EXPECT_LT(drawn["drawCalls"].get<int>(), 10) << drawn.dump();
    std::filesystem::remove_all(data);
}

TEST(AnimationScenario, ScreenshotShowsTheCrowdOverTheFloor) {
    setenv("LP_NUM_THREADS", "2", 0);
    const std::string path = (E2e::IsolatedDataHome() / "animation.png").string();
    const RunResult run =
        E2e::RunVeltra("--headless --scene AnimationDemo --frames 40 --screenshot " + path);
    ASSERT_EQ(run.ExitCode, 0) << run.Output;
    const auto image = Engine::Image::LoadPng(path);
    ASSERT_TRUE(image);
    // Rows a third of the way down cross the crowd: shirts (blue) stand out of sky and grass.
    size_t shirts = 0;
    for (int y = image->Height() * 3 / 10; y < image->Height() * 5 / 10; ++y) {
        for (int x = 0; x < image->Width(); ++x) {
            const Engine::Rgba8 p = image->At(x, y);
            shirts += (p.b > p.g + 30 && p.b > p.r + 60) ? 1 : 0;
        }
    }
    EXPECT_GT(shirts, static_cast<size_t>(image->Width() * image->Height()) / 100) << path;
}

}  // namespace
