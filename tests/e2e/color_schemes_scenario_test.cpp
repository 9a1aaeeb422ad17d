// Each shipped colour scheme, forced through a copy of the content, recolours the map on screen:
// the start area takes the scheme's fill for its palette slot and the sea the scheme's sky.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/render/image.h"
#include "tests/e2e/run_veltra.h"

namespace {
using E2e::RunVeltra;
namespace fs = std::filesystem;
using nlohmann::ordered_json;

bool Near(const Engine::Rgba8& p, const ordered_json& c) {
    auto close = [](int a, double b) {
        return std::abs(a - static_cast<int>(b * 255.0 + 0.5)) <= 3;
    };
    return close(p.r, c["r"]) && close(p.g, c["g"]) && close(p.b, c["b"]);
}

TEST(ColorSchemesScenario, EveryShippedSchemeRecoloursTheAreasAndTheSea) {
    const fs::path root = E2e::IsolatedDataHome() / "schemes";
    fs::remove_all(root);
    fs::create_directories(root);
    std::ifstream in(fs::path(VELTRA_ASSETS_DIR) / "configs" / "ColorSchemesConfig.json");
    const ordered_json shipped = ordered_json::parse(in);
    const size_t count = shipped["ColorSchemes"].size();
    ASSERT_GE(count, 3u);
    for (size_t i = 0; i < count; ++i) {
        const ordered_json& scheme = shipped["ColorSchemes"][i];
        SCOPED_TRACE(scheme["Name"].get<std::string>());
        const fs::path assets = root / ("assets" + std::to_string(i));
        fs::copy(VELTRA_ASSETS_DIR, assets, fs::copy_options::recursive);
        ordered_json forced = shipped;
        forced["ForceSpecificScheme"] = true;
        forced["ForcedSchemeIndex"] = i;
        std::ofstream(assets / "configs" / "ColorSchemesConfig.json") << forced.dump(1);
        const fs::path shot = root / ("scheme" + std::to_string(i) + ".png");
        const auto run = RunVeltra("--headless --frames 240 --data-dir '" +
                                   (root / ("data" + std::to_string(i))).string() + "' --assets '" +
                                   assets.string() + "' --screenshot '" + shot.string() + "'");
        ASSERT_EQ(run.ExitCode, 0) << run.Output;
        const auto image = Engine::Image::LoadPng(shot.string());
        ASSERT_TRUE(image);
        ordered_json fill;
        for (const auto& change : scheme["SchemeColors"]) {
            if (change["TargetMaterial"] == "AreaFill1") {  // the start area's palette slot
                fill = change["MainColor"]["value"];
            }
        }
        ordered_json sea;
        for (const auto& material : shipped["Materials"]) {
            if (material["Name"] == scheme["SchemeSkyboxMaterial"]) {
                sea = material["MainColor"];
            }
        }
        ASSERT_FALSE(fill.is_null());
        ASSERT_FALSE(sea.is_null());
        // A point of the start area beside its buildings, and open sea in the lower corner
        // (image rows from the top).
        const Engine::Rgba8 area = image->At(150, 560);
        const Engine::Rgba8 water = image->At(520, 940);
        EXPECT_TRUE(Near(area, fill)) << int(area.r) << "," << int(area.g) << "," << int(area.b);
        EXPECT_TRUE(Near(water, sea)) << int(water.r) << "," << int(water.g) << "," << int(water.b);
    }
}

}  // namespace
