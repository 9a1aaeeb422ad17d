// The map camera through the real executable: pans, pinches and wheel notches, each dumped with
// the view inside the continent's bounds and the size inside its zoom limits.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "tests/e2e/run_veltra.h"

namespace {
using E2e::RunVeltra;
using nlohmann::json;
namespace fs = std::filesystem;

fs::path Write(const char* name, const std::string& text) {
    const fs::path file = E2e::IsolatedDataHome() / name;
    // The temporary stream closes at the end of the statement, so the script is complete on disk
    // before the executable reads it.
    std::ofstream(file) << text;
    return file;
}

// `steps` is the text of a JSON array, wrapped here into a whole script. The data folder is
// emptied first so that progress saved by an earlier run cannot change where the camera starts.
json Play(const std::string& steps, const char* name, int expectedExit = 0) {
    const fs::path data = E2e::IsolatedDataHome() / (std::string(name) + "-data");
    fs::remove_all(data);
    const fs::path dump = E2e::IsolatedDataHome() / (std::string(name) + "-dump.json");
    const fs::path file = Write(name, R"({"steps":)" + steps + "}");
    const auto run = RunVeltra("--headless --script '" + file.string() + "' --dump '" +
                               dump.string() + "' --data-dir '" + data.string() + "'");
    EXPECT_EQ(run.ExitCode, expectedExit) << run.Output;
    std::ifstream in(dump);
    // Without a dump file the result is an empty array, so the caller's check on the number of
    // dumps fails clearly and no parse error is thrown.
    return in ? json::parse(in) : json::array();
}

// The view (half height = size, half width = size x aspect) lies inside the bounds.
void ExpectInside(const json& d) {
    // The camera's x and y are the centre of the view. With size 5 and aspect 0.5 at x = 10, the
    // view runs from 7.5 to 12.5.
    const json& c = d["camera"];
    const double x = c["x"], y = c["y"], size = c["size"], aspect = c["aspect"];
    // Bounds are stored as left, bottom, width and height, so the right and top edges have to be
    // added up.
    const json& b = c["bounds"];
    const double left = b[0], bottom = b[1], right = left + b[2].get<double>(),
                 top = bottom + b[3].get<double>();
    const double eps = 1e-3;
    EXPECT_GE(x - size * aspect, left - eps) << d["label"];
    EXPECT_LE(x + size * aspect, right + eps) << d["label"];
    EXPECT_GE(y - size, bottom - eps) << d["label"];
    EXPECT_LE(y + size, top + eps) << d["label"];
    EXPECT_GE(size, c["zoomLimits"][0].get<double>() - eps) << d["label"];
    EXPECT_LE(size, c["zoomLimits"][1].get<double>() + eps) << d["label"];
    EXPECT_EQ(c["controlled"], false) << d["label"];
}

TEST(CameraScenario, PansPinchesAndTheWheelKeepTheViewInsideTheContinent) {
    // The steps share one run, so each gesture starts from where the last one left the camera. The
    // 4 s wait lets the opening move finish before the first dump, and the last gestures are far
    // too large on purpose, to push against the bounds and zoom limits.
    const json dumps = Play(R"([
        {"wait": 4}, {"dump": "flown"},
        {"pan": {"dx": 120, "dy": -80}}, {"dump": "pan"},
        {"pinch": {"from": 200, "to": 320}}, {"dump": "spread"},
        {"pinch": {"from": 400, "to": 150}}, {"dump": "squeeze"},
        {"wheel": 3}, {"dump": "wheelIn"},
        {"wheel": -40}, {"dump": "wheelOut"},
        {"pan": {"dx": -2500, "dy": 1800}}, {"dump": "panFar"},
        {"pinch": {"from": 100, "to": 2000}}, {"dump": "spreadFar"}])",
                            "camera-gestures.json");
    ASSERT_EQ(dumps.size(), 8u);
    // The expected limits are read from the shipped map, so changing the map's numbers needs no
    // change in this test.
    std::ifstream mapFile(std::string(VELTRA_ASSETS_DIR) + "/maps/start_continent.json");
    const json continent = json::parse(mapFile)["Continent"];
    for (const json& d : dumps) {
        ExpectInside(d);
        // No gesture may leave a popup open, as a drag or pinch mistaken for a click could.
        EXPECT_EQ(d["popups"], json::array()) << d["label"];
        for (int i = 0; i < 4; ++i) {
            EXPECT_NEAR(d["camera"]["bounds"][i].get<double>(),
                        continent["CameraBoundsRect"][i].get<double>(), 1e-4);
        }
    }
    auto at = [&](int i, const char* member) { return dumps[i]["camera"][member].get<double>(); };
    EXPECT_EQ(at(0, "size"), continent["DefaultZoom"].get<double>());
    // The map follows the finger: a drag right and down moves the camera left and up.
    EXPECT_LT(at(1, "x"), at(0, "x"));
    // The pan's dy of -80 is a drag down, so y grows; its dx of 120 is a drag right, so x falls.
    EXPECT_GT(at(1, "y"), at(0, "y"));
    EXPECT_EQ(at(1, "size"), at(0, "size"));
    EXPECT_LT(at(2, "size"), at(1, "size"));  // spreading zooms in
    EXPECT_GT(at(3, "size"), at(2, "size"));  // squeezing zooms out
    EXPECT_LT(at(4, "size"), at(3, "size"));  // the wheel away from the player zooms in
    // 40 notches out end exactly at the largest size, and below, a pinch from 100 to 2000 ends at
    // the smallest. Dump 6, the far pan between them, is checked by ExpectInside alone.
    EXPECT_NEAR(at(5, "size"), continent["MinMaxZoomSize"][1].get<double>(), 1e-4);
    EXPECT_NEAR(at(7, "size"), continent["MinMaxZoomSize"][0].get<double>(), 1e-4);
}

TEST(CameraScenario, BadCameraStepsAreRefusedAndAPopupButtonNeedsAShownPopup) {
    // Each script has one step with a wrong or missing value. Steps are counted from 1 in the
    // messages, and the script is refused with exit code 2.
    const struct {
        const char* Steps;
        const char* Message;
    } refused[] = {
        {R"([{"pan": {"dx": 10}}])", "step 1: dy must be a number"},
        {R"([{"pinch": {"from": 0, "to": 100}}])", "step 1: pinch distances must be positive"},
        {R"([{"wheel": "up"}])", "step 1: wheel must be a number"},
        {R"([{"click": {"popupButton": 3}}])", "step 1: popupButton must be a button name"},
    };
    for (const auto& c : refused) {
        const fs::path file = Write("camera-bad.json", std::string(R"({"steps":)") + c.Steps + "}");
        const auto run = RunVeltra("--headless --script '" + file.string() + "'");
        EXPECT_EQ(run.ExitCode, 2) << c.Steps;
        EXPECT_NE(run.Output.find(c.Message), std::string::npos) << c.Steps << "\n" << run.Output;
    }
    // This script is well formed, so it is accepted and fails only while it runs, with exit code 1
    // and not 2. The wait is step 1, so the click that finds no popup is reported as step 2.
    const fs::path file = Write("camera-nopopup.json",
                                R"({"steps":[{"wait": 1},{"click":{"popupButton":"upgrade"}}]})");
    const auto run = RunVeltra("--headless --script '" + file.string() + "'");
    EXPECT_EQ(run.ExitCode, 1) << run.Output;
    EXPECT_NE(run.Output.find("step 2: no shown popup has a button \"upgrade\""), std::string::npos)
        << run.Output;
}

}  // namespace
