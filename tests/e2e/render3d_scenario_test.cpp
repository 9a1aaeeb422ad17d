// The 3-D layer through the real executable: the demonstration scene's screenshot, its dump,
// and a machine with no GL.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/render/image.h"
#include "tests/e2e/run_veltra.h"

namespace {

using E2e::RunResult;
using E2e::RunVeltra;

// Stream-buffer iterators copy each byte as it is, whitespace included. A file that cannot be
// opened gives an empty string, not an error.
std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Sets an environment variable for the runs of one test.
class ScopedEnv {
public:
    // The old value is copied into a string before setenv runs, because the pointer from getenv
    // may no longer be valid once the variable changes. The last argument, 1, overwrites a value
    // that is already set.
    ScopedEnv(const char* name, const char* value) : _name(name) {
        const char* old = std::getenv(name);
        _had = old != nullptr;
        _old = _had ? old : "";
        setenv(name, value, 1);
    }
    ~ScopedEnv() {
        // A variable that was unset before is removed again rather than left behind as an empty
        // one.
        if (_had) {
            setenv(_name, _old.c_str(), 1);
        } else {
            unsetenv(_name);
        }
    }

private:
    // Only the pointer is kept, so the name must outlive the object; the tests here pass string
    // literals.
    const char* _name;
    bool _had = false;
    std::string _old;
};

TEST(Render3DScenario, TheDemoSceneDrawsTheSamePictureOnOneRasterThreadAsOnTwo) {
    std::string bytes[2];
    for (int threads = 1; threads <= 2; ++threads) {
        // Declared inside the loop so that it covers this pass's run and is undone before the next
        // pass sets its own count.
        ScopedEnv env("LP_NUM_THREADS", threads == 1 ? "1" : "2");
        const std::string path =
            (E2e::IsolatedDataHome() / ("demo3d-" + std::to_string(threads) + ".png")).string();
        const RunResult r =
            RunVeltra("--headless --scene Render3DDemo --frames 30 --screenshot " + path);
        ASSERT_EQ(r.ExitCode, 0) << r.Output;
        EXPECT_EQ(r.Output.find("unavailable"), std::string::npos) << r.Output;
        // The bytes are kept in memory because the PNG is deleted at the end of the pass.
        bytes[threads - 1] = ReadBytes(path);
        const auto image = Engine::Image::LoadPng(path);
        ASSERT_TRUE(image.has_value());
        ASSERT_EQ(image->Width(), 540);
        ASSERT_EQ(image->Height(), 960);
        // The sky above the horizon, the lit floor at the bottom, right way up.
        EXPECT_EQ(image->AtBottomUp(270, 930), (Engine::Rgba8{0x9c, 0xc7, 0xe4, 255}));
        // Rows count from the bottom here: in a picture 960 high, 930 is near the top and 20 near
        // the lower edge, so an upside-down picture would swap sky and floor.
        const Engine::Rgba8 floor = image->AtBottomUp(270, 20);
        EXPECT_GT(floor.g, floor.r);
        EXPECT_GT(floor.g, floor.b);
        std::filesystem::remove(path);
    }
    // Two empty strings would compare equal, so that is ruled out first.
    ASSERT_FALSE(bytes[0].empty());
    // Compared inside EXPECT_TRUE so that a failure prints the short message instead of two binary
    // files.
    EXPECT_TRUE(bytes[0] == bytes[1]) << "the PNGs differ";
}

TEST(Render3DScenario, TheDumpNamesTheRendererAndCountsWhatTheLastFrameDrew) {
    ScopedEnv env("LP_NUM_THREADS", "2");
    const struct {
        const char* name;
        const char* options;
        bool available;
    } cases[] = {
        {"the 3-D scene", "--scene Render3DDemo --draw", true},
        {"the 2-D map game makes no context", "--draw", false},
    };
    for (const auto& c : cases) {
        // Both cases use this folder; removing it at the end of each pass gives the second one a
        // fresh start.
        const std::filesystem::path data = E2e::IsolatedDataHome() / "dump3d";
        std::filesystem::create_directories(data);
        nlohmann::json dumps;
        const RunResult r = E2e::RunScenario(
            data, R"({"steps": [{"wait": 0.5}, {"dump": "after"}]})", dumps, c.options);
        ASSERT_EQ(r.ExitCode, 0) << c.name << "\n" << r.Output;
        ASSERT_EQ(dumps.size(), 1u) << c.name;
        const auto& d = dumps[0]["render3d"];
        EXPECT_EQ(d["available"], c.available) << c.name;
        // A 2-D game reports no 3-D view and no error either, which sets it apart from a context
        // that was wanted and failed.
        EXPECT_TRUE(d["error"].is_null()) << c.name;
        if (c.available) {
            // llvmpipe is Mesa's software rasterizer, the one that reads LP_NUM_THREADS.
            EXPECT_NE(d["renderer"].get<std::string>().find("llvmpipe"), std::string::npos)
                << d.dump();
            // These are lower bounds rather than exact counts, so small changes to the scene do
            // not break the test.
            EXPECT_GE(d["drawCalls"].get<int>(), 5) << d.dump();
            EXPECT_GT(d["triangles"].get<int>(), 1000) << d.dump();
            EXPECT_GT(d["liveParticles"].get<int>(), 20) << d.dump();  // the fountain
        } else {
            EXPECT_EQ(d["drawCalls"], 0) << c.name;
        }
        std::filesystem::remove_all(data);
    }
}

TEST(Render3DScenario, WithoutGlTheGameRunsOnIn2DAndAScreenshotOfA3DSceneFails) {
    // SDL loads its EGL library from the path in this variable, so a path that does not exist
    // makes the load fail. It stays set for all three runs below.
    ScopedEnv env("SDL_VIDEO_EGL_DRIVER", "/nonexistent/libEGL-missing.so.1");
    const std::string path = (E2e::IsolatedDataHome() / "nogl.png").string();
    // A picture left from an earlier run would defeat the check that none was written.
    std::filesystem::remove(path);
    const RunResult shot =
        RunVeltra("--headless --scene Render3DDemo --frames 10 --screenshot " + path);
    EXPECT_EQ(shot.ExitCode, 1) << shot.Output;
    EXPECT_NE(shot.Output.find("3-D view unavailable: Could not load EGL library"),
              std::string::npos)
        << shot.Output;
    EXPECT_FALSE(std::filesystem::exists(path));

    // Without a screenshot the run goes on and says so once.
    const RunResult run = RunVeltra("--headless --scene Render3DDemo --frames 10 --draw");
    EXPECT_EQ(run.ExitCode, 0) << run.Output;
    const size_t first = run.Output.find("3-D view unavailable");
    ASSERT_NE(first, std::string::npos) << run.Output;
    // The search restarts one character past the first match, so it can only find a second
    // message.
    EXPECT_EQ(run.Output.find("3-D view unavailable", first + 1), std::string::npos) << run.Output;

    // The dump tells why.
    const std::filesystem::path data = E2e::IsolatedDataHome() / "nogl";
    std::filesystem::create_directories(data);
    nlohmann::json dumps;
    const RunResult r = E2e::RunScenario(data, R"({"steps": [{"wait": 0.2}, {"dump": "x"}]})",
                                         dumps, "--scene Render3DDemo --draw");
    ASSERT_EQ(r.ExitCode, 0) << r.Output;
    ASSERT_EQ(dumps.size(), 1u);
    EXPECT_EQ(dumps[0]["render3d"]["available"], false);
    EXPECT_NE(dumps[0]["render3d"]["error"].get<std::string>().find("3-D view unavailable: "),
              std::string::npos);
    std::filesystem::remove_all(data);
}

}  // namespace
