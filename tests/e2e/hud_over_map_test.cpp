// The HUD over the map as a new player sees it: the level star and the level panel agree through
// a real level-up and after a restart, both progress bars show a nearly empty fill as a round
// dot, and no region price tag shows (or takes a tap) under a piece of the HUD, at both window
// shapes.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/render/image.h"
#include "tests/e2e/run_veltra.h"

namespace {
namespace fs = std::filesystem;
using nlohmann::json;

fs::path FreshFolder(const std::string& name) {
    const fs::path data = E2e::IsolatedDataHome() / name;
    fs::remove_all(data);
    fs::create_directories(data);
    return data;
}

// Plays a scenario of one dump in a fresh folder at 540x960 and reads the picture of its last
// frame; none, with a failure, when the run or its picture went wrong.
std::optional<Engine::Image> PlayAndShoot(const std::string& folder, const std::string& scenario,
                                          json& dumps) {
    const fs::path data = FreshFolder(folder);
    const fs::path shot = data / "shot.png";
    const auto run =
        E2e::RunScenario(data, scenario, dumps, "--seed 1 --screenshot '" + shot.string() + "'");
    EXPECT_EQ(run.ExitCode, 0) << run.Output;
    EXPECT_EQ(dumps.size(), 1u);
    if (run.ExitCode != 0 || dumps.size() != 1u) {
        return std::nullopt;
    }
    auto image = Engine::Image::LoadPng(shot.string());
    EXPECT_TRUE(image.has_value()) << shot;
    return image;
}

void ExpectStarAndPanelAgree(const json& dump) {
    SCOPED_TRACE(dump["label"].get<std::string>());
    const std::string level = std::to_string(dump["level"].get<int>());
    const std::string next = std::to_string(dump["level"].get<int>() + 1);
    EXPECT_EQ(dump["hud"]["level"], level);
    ASSERT_TRUE(dump["levelPanel"].is_object());
    EXPECT_EQ(dump["levelPanel"]["current"], level);
    EXPECT_EQ(dump["levelPanel"]["next"], next);
}

bool Overlap(const json& a, const json& b) {
    return a[0].get<double>() < b[2].get<double>() && b[0].get<double>() < a[2].get<double>() &&
           a[1].get<double>() < b[3].get<double>() && b[1].get<double>() < a[3].get<double>();
}

bool UnderTheHud(const json& dump, const json& rect) {
    for (const json& cover : dump["mapCovers"]) {
        if (Overlap(cover, rect)) {
            return true;
        }
    }
    return false;
}

// A tag is hidden exactly while it would sit under the HUD; returns how many were hidden.
int CheckTags(const json& dump) {
    SCOPED_TRACE(dump["label"].get<std::string>());
    EXPECT_GE(dump["mapCovers"].size(), 3u) << "the two top pills and the level panel";
    int hidden = 0;
    for (const json& tag : dump["priceTags"]) {
        EXPECT_EQ(tag["shown"].get<bool>(), !UnderTheHud(dump, tag["rect"]))
            << "region " << tag["region"];
        hidden += tag["shown"].get<bool>() ? 0 : 1;
    }
    return hidden;
}

// Per column of a screen rectangle ([minX, minY, maxX, maxY], origin lower left), the number of
// pixels of a colour; columns left of `fromX` are skipped.
std::vector<int> ColumnCounts(const Engine::Image& image, const json& rect, int fromX,
                              const std::function<bool(const Engine::Rgba8&)>& colour) {
    const int x0 = std::max(fromX, static_cast<int>(rect[0].get<double>()));
    const int x1 = std::min(image.Width(), static_cast<int>(rect[2].get<double>()));
    const int top = image.Height() - static_cast<int>(rect[3].get<double>());
    const int bottom = image.Height() - static_cast<int>(rect[1].get<double>());
    std::vector<int> counts;
    for (int x = x0; x < x1; ++x) {
        int n = 0;
        for (int row = std::max(0, top); row < std::min(image.Height(), bottom); ++row) {
            n += colour(image.At(x, row)) ? 1 : 0;
        }
        counts.push_back(n);
    }
    return counts;
}

// A round dot: as high as the bar in its middle, lower towards its right end.
void ExpectRoundDot(const std::vector<int>& counts, int barHeight) {
    int last = -1;
    for (size_t i = 0; i < counts.size(); ++i) {
        last = counts[i] > 0 ? static_cast<int>(i) : last;
    }
    ASSERT_GE(last, 0) << "no fill to be seen";
    const int tallest = *std::max_element(counts.begin(), counts.end());
    EXPECT_GE(tallest, barHeight * 3 / 4);
    // A square end keeps its full height to the last column.
    EXPECT_LE(counts[static_cast<size_t>(last)], tallest * 6 / 10) << "a square end";
}

TEST(HudOverMap, TheLevelStarAndTheLevelPanelShowTheSameLevelThroughALevelUpAndARestart) {
    const fs::path data = FreshFolder("hud-level");
    json dumps;
    auto run = E2e::RunScenario(data, R"({"steps":[
        {"wait":6}, {"dump":"new game"},
        {"drag":{"from":800,"to":790}}, {"waitUntil":{"level":2,"timeout":1500}},
        {"wait":0.1}, {"dump":"levelled up"}]})",
                                dumps, "--seed 1");
    ASSERT_EQ(run.ExitCode, 0) << run.Output;
    ASSERT_EQ(dumps.size(), 2u);
    EXPECT_EQ(dumps[0]["levelPanel"]["current"], "1") << "a new game is at level 1";
    for (const json& dump : dumps) {
        ExpectStarAndPanelAgree(dump);
    }
    run = E2e::RunScenario(data, R"({"steps":[{"wait":6}, {"dump":"restarted"},
        {"debugSet":{"CurrentLevel":0}}, {"dump":"level 0"}]})",
                           dumps, "--seed 1");
    ASSERT_EQ(run.ExitCode, 0) << run.Output;
    ASSERT_EQ(dumps.size(), 2u);
    EXPECT_EQ(dumps[0]["level"], 2);
    for (const json& dump : dumps) {
        ExpectStarAndPanelAgree(dump);
    }
}

// The HUD's bar shows the first delivery's experience as a round dot; the level panel, whose
// text still reads "0%", shows no fill beside it.
TEST(HudOverMap, TheHudsBarShowsTheFirstDeliveriesExperienceAsARoundDotAndThePanelNoFill) {
    json dumps;
    // One delivery: under one percent of the way to level 2.
    const auto image = PlayAndShoot(
        "hud-bars",
        R"({"steps":[{"wait":6}, {"drag":{"from":800,"to":790}}, {"wait":6}, {"dump":"a"}]})",
        dumps);
    ASSERT_TRUE(image.has_value());
    const double progress = dumps[0]["hud"]["progress"].get<double>();
    ASSERT_GT(progress, 0.0);
    ASSERT_LT(progress, 0.05);
    // 540x960 draws the 1080 x 1920 layout at half size: both bars are 20 pixels high.
    const json& levelPill = dumps[0]["mapCovers"][0];
    // The level panel is the cover lowest on the screen, whatever else the HUD holds.
    const json* lowest = &dumps[0]["mapCovers"][0];
    for (const json& cover : dumps[0]["mapCovers"]) {
        lowest = cover[1].get<double>() < (*lowest)[1].get<double>() ? &cover : lowest;
    }
    const json& levelPanel = *lowest;
    SCOPED_TRACE(levelPill.dump() + " " + levelPanel.dump());
    {
        SCOPED_TRACE("the HUD's bar, blue, right of the star");
        const int fromX = static_cast<int>(levelPill[0].get<double>()) + 90;
        ExpectRoundDot(ColumnCounts(*image, levelPill, fromX,
                                    [](const Engine::Rgba8& p) {
                                        return p.b > 200 && p.g > 130 && p.g < 200 && p.r < 110;
                                    }),
                       20);
    }
    {
        SCOPED_TRACE("the level panel's bar, deep green: nothing while it reads 0%");
        ASSERT_LT(progress, 0.01);
        const std::vector<int> counts = ColumnCounts(
            *image, levelPanel, 0,
            [](const Engine::Rgba8& p) { return p.g > 100 && p.g < 150 && p.r < 80 && p.b < 80; });
        ASSERT_FALSE(counts.empty());
        EXPECT_EQ(*std::max_element(counts.begin(), counts.end()), 0);
    }
}

TEST(HudOverMap, APriceTagUnderTheHudIsHiddenAndUntappableUntilThePanMovesItClear) {
    const fs::path data = FreshFolder("hud-tags-wide");
    json dumps;
    // At 1280x720 region 4's tag starts under the level pill in the top left corner.
    const auto run = E2e::RunScenario(data, R"({"steps":[
        {"wait":6}, {"debugSet":{"CurrentMoney":5000}}, {"debugSet":{"CurrentLevel":2}},
        {"wait":1}, {"dump":"purchasable"},
        {"click":{"unlock":4}}, {"wait":0.5}, {"dump":"tapped while hidden"},
        {"pan":{"dx":0,"dy":-150}}, {"wait":1}, {"dump":"panned down"},
        {"click":{"unlock":4}}, {"wait":0.5}, {"dump":"tapped while shown"}]})",
                                      dumps, "--seed 1 --size 1280x720");
    ASSERT_EQ(run.ExitCode, 0) << run.Output;
    ASSERT_EQ(dumps.size(), 4u);
    int hidden = 0;
    for (const json& dump : dumps) {
        hidden += CheckTags(dump);
    }
    EXPECT_GE(hidden, 2) << "the view never put a tag under the HUD";
    auto tagOf = [](const json& dump, int region) {
        for (const json& tag : dump["priceTags"]) {
            if (tag["region"] == region) {
                return tag;
            }
        }
        return json();
    };
    EXPECT_FALSE(tagOf(dumps[0], 4)["shown"].get<bool>());
    EXPECT_EQ(dumps[1]["regions"]["4"], "CanUnlockForMoney");
    EXPECT_EQ(dumps[1]["money"], 5000.0);
    EXPECT_TRUE(tagOf(dumps[2], 4)["shown"].get<bool>());
    EXPECT_EQ(dumps[3]["regions"]["4"], "Unlocked");
    EXPECT_LT(dumps[3]["money"].get<double>(), 5000.0);
}

TEST(HudOverMap, TagsKeepClearOfTheHudWhileThePortraitMapIsPannedAround) {
    const fs::path data = FreshFolder("hud-tags-tall");
    json dumps;
    const auto run = E2e::RunScenario(data, R"({"steps":[
        {"wait":6}, {"debugSet":{"CurrentMoney":100}}, {"debugSet":{"CurrentLevel":3}},
        {"wait":1}, {"dump":"start"},
        {"pan":{"dx":150,"dy":0}}, {"wait":1}, {"dump":"right"},
        {"pan":{"dx":-100,"dy":-600}}, {"wait":1}, {"dump":"down"},
        {"pan":{"dx":-100,"dy":-50}}, {"wait":1}, {"dump":"further"}]})",
                                      dumps, "--seed 1");
    ASSERT_EQ(run.ExitCode, 0) << run.Output;
    ASSERT_EQ(dumps.size(), 4u);
    int hidden = 0;
    for (const json& dump : dumps) {
        EXPECT_FALSE(dump["priceTags"].empty()) << dump["label"];
        hidden += CheckTags(dump);
    }
    // Region 4's under the level pill after the first pan, region 5's under the level panel after
    // the last.
    EXPECT_GE(hidden, 2) << "the pans did not put tags under the HUD";
}

// Request bubbles and padlocks are hidden exactly while under a piece of the HUD (seen through its
// translucent plate they read as part of it); returns how many requests were hidden.
int CheckMarks(const json& dump) {
    SCOPED_TRACE(dump["label"].get<std::string>());
    EXPECT_FALSE(dump["mapMarks"].empty());
    int hiddenRequests = 0;
    for (const json& mark : dump["mapMarks"]) {
        EXPECT_EQ(mark["shown"].get<bool>(), !UnderTheHud(dump, mark["rect"]))
            << mark["kind"] << " " << mark["id"];
        hiddenRequests += mark["kind"] == "request" && !mark["shown"].get<bool>() ? 1 : 0;
    }
    return hiddenRequests;
}

TEST(HudOverMap, RequestBubblesAndPadlocksUnderTheHudAreHiddenUntilThePanMovesThemClear) {
    // Each pan takes the top-left city's bubble under the level pill; the wide view starts with
    // a padlock under it.
    const std::tuple<const char*, int, int> views[] = {{"1280x720", -330, 150},
                                                       {"540x960", 0, 200}};
    for (const auto& [size, dx, dy] : views) {
        SCOPED_TRACE(size);
        const fs::path data = FreshFolder(std::string("hud-marks-") + size);
        json dumps;
        const std::string pan = std::to_string(dx) + R"(,"dy":)" + std::to_string(dy);
        const std::string back = std::to_string(-dx) + R"(,"dy":)" + std::to_string(-dy);
        const auto run = E2e::RunScenario(data, R"({"steps":[
            {"wait":5}, {"dump":"start"},
            {"pan":{"dx":)" + pan + R"(}}, {"wait":1}, {"dump":"panned"},
            {"pan":{"dx":)" + back + R"(}}, {"wait":1}, {"dump":"back"}]})",
                                          dumps, std::string("--seed 1 --size ") + size);
        ASSERT_EQ(run.ExitCode, 0) << run.Output;
        ASSERT_EQ(dumps.size(), 3u);
        EXPECT_EQ(CheckMarks(dumps[0]), 0);
        EXPECT_GE(CheckMarks(dumps[1]), 1) << "the pan put no request under the HUD";
        EXPECT_EQ(CheckMarks(dumps[2]), 0);
    }
}

// The map between the HUD's pieces, half an arrow in from them and from the screen's sides: a
// target there is in plain sight.
bool InPlainSight(const json& dump, const json& target, double width, double margin) {
    double top = 1e9;
    double bottom = -1e9;
    for (const json& cover : dump["mapCovers"]) {
        const double middle = (cover[1].get<double>() + cover[3].get<double>()) / 2;
        if (middle > dump["offScreenPointers"]["area"][1].get<double>()) {
            top = std::min(top, cover[1].get<double>());
        } else {
            bottom = std::max(bottom, cover[3].get<double>());
        }
    }
    const double x = target[0].get<double>();
    const double y = target[1].get<double>();
    return x > margin && x < width - margin && y > bottom + margin && y < top - margin;
}

TEST(HudOverMap, TheTutorialsArrowPointsOnlyAtWhatIsOutOfSight) {
    // After the first road the tutorial points at the second road's start while it is off
    // screen. At 1280x720 a pan leaves that start just above the level panel, in plain sight.
    const std::pair<const char*, double> sizes[] = {{"1280x720", 1280.0}, {"540x960", 540.0}};
    for (const auto& [size, width] : sizes) {
        SCOPED_TRACE(size);
        const fs::path data = FreshFolder(std::string("hud-arrow-") + size);
        json dumps;
        const auto run = E2e::RunScenario(data, R"({"steps":[
            {"wait":6}, {"drag":{"from":800,"to":790}}, {"wait":5}, {"wheel":3}, {"wait":1},
            {"pan":{"dx":-300,"dy":-240}}, {"wait":2}, {"dump":"start above the level panel"},
            {"pan":{"dx":0,"dy":-150}}, {"wait":2}, {"dump":"start under the level panel"},
            {"pan":{"dx":900,"dy":300}}, {"wait":2}, {"dump":"start off to the right"}]})",
                                          dumps, std::string("--seed 1 --size ") + size);
        ASSERT_EQ(run.ExitCode, 0) << run.Output;
        ASSERT_EQ(dumps.size(), 3u);
        int shown = 0;
        int inSight = 0;
        for (const json& dump : dumps) {
            SCOPED_TRACE(dump["label"].get<std::string>());
            ASSERT_TRUE(dump["offScreenPointers"].is_object());
            for (const json& arrow : dump["offScreenPointers"]["arrows"]) {
                const bool seen = InPlainSight(dump, arrow["target"], width, width / 20);
                EXPECT_FALSE(seen && arrow["shown"].get<bool>())
                    << "an arrow at a target in plain sight, " << arrow["target"];
                shown += arrow["shown"].get<bool>() ? 1 : 0;
                inSight += seen ? 1 : 0;
            }
        }
        EXPECT_GE(shown, 1) << "no arrow while the start was out of sight";
        if (width > 1000.0) {
            EXPECT_GE(inSight, 1) << "the pans never showed the start in plain sight";
        }
    }
}

TEST(HudOverMap, ACityPopupAndItsCityAreBroughtClearOfTheHud) {
    // The popup's card, its tail and the city under it, after a tap on a city the pan has put
    // near the bottom (under the level panel) or near the top of the screen.
    const std::tuple<const char*, int> cases[] = {
        {"540x960", -500}, {"1280x720", -330}, {"540x960", 400}, {"1280x720", 400}};
    for (const auto& [size, dy] : cases) {
        SCOPED_TRACE(std::string(size) + " pan " + std::to_string(dy));
        const fs::path data = FreshFolder("hud-popup");
        json dumps;
        const auto run =
            E2e::RunScenario(data,
                             R"({"steps":[{"wait":6}, {"drag":{"from":800,"to":790}}, {"wait":2},
                {"pan":{"dx":0,"dy":)" +
                                 std::to_string(dy) + R"(}}, {"wait":1},
                {"click":{"building":790}}, {"wait":1.5}, {"dump":"open"}]})",
                             dumps, std::string("--seed 1 --size ") + size);
        ASSERT_EQ(run.ExitCode, 0) << run.Output;
        ASSERT_EQ(dumps.size(), 1u);
        const json& popup = dumps[0]["cityPopup"];
        ASSERT_TRUE(popup.is_object()) << "no popup opened";
        for (const json& cover : dumps[0]["mapCovers"]) {
            EXPECT_FALSE(Overlap(cover, popup["rect"])) << popup["rect"] << " under " << cover;
        }
    }
}

TEST(HudOverMap, TheHudsPanelsFitSideBySideOnEveryPhoneShape) {
    // 16:9 and 4:3 as well as the tall 20:9 phones, on which the pills along the top ran into
    // each other, and a wide window.
    const std::tuple<const char*, double, double> cases[] = {
        {"540x960", 540, 960},    {"1080x2400", 1080, 2400}, {"360x800", 360, 800},
        {"400x900", 400, 900},    {"768x1024", 768, 1024},   {"1280x720", 1280, 720},
        {"2400x1080", 2400, 1080}};
    for (const auto& [size, width, height] : cases) {
        SCOPED_TRACE(size);
        const fs::path data = FreshFolder("hud-shapes");
        json dumps;
        const auto run = E2e::RunScenario(data, R"({"steps":[{"wait":1}, {"dump":"a"}]})", dumps,
                                          std::string("--size ") + size);
        ASSERT_EQ(run.ExitCode, 0) << run.Output;
        ASSERT_EQ(dumps.size(), 1u);
        const json& covers = dumps[0]["mapCovers"];
        ASSERT_GE(covers.size(), 3u) << "the two top pills and the level panel";
        for (size_t i = 0; i < covers.size(); ++i) {
            const json& c = covers[i];
            EXPECT_GE(c[0].get<double>(), 0.0) << c;
            EXPECT_LE(c[2].get<double>(), width) << c;
            EXPECT_GE(c[1].get<double>(), 0.0) << c;
            EXPECT_LE(c[3].get<double>(), height) << c;
            for (size_t j = i + 1; j < covers.size(); ++j) {
                EXPECT_FALSE(Overlap(c, covers[j])) << c << " runs into " << covers[j];
            }
        }
    }
}

// The mean luminance (0..255) of image rows [fromRow, toRow) at column x.
double Luminance(const Engine::Image& image, int x, int fromRow, int toRow) {
    double sum = 0.0;
    for (int row = fromRow; row < toRow; ++row) {
        const Engine::Rgba8 p = image.At(x, row);
        sum += 0.2126 * p.r + 0.7152 * p.g + 0.0722 * p.b;
    }
    return sum / (toRow - fromRow);
}

TEST(HudOverMap, WhatLiesUnderTheHudsPlatesBarelyShowsThrough) {
    // Pushed north, the level pill lies half over the dark sea, half over light land: through a
    // plate that let much of the map through, roads and buildings under it read as part of it.
    json dumps;
    const auto image = PlayAndShoot(
        "hud-plates",
        R"({"steps":[{"wait":5}, {"pan":{"dx":0,"dy":-700}}, {"wait":2}, {"dump":"a"}]})", dumps);
    ASSERT_TRUE(image.has_value());
    const json& pill = dumps[0]["mapCovers"][0];
    const int top = image->Height() - static_cast<int>(pill[3].get<double>());
    ASSERT_GE(top, 6) << "no map above the pill to compare with";
    // Right of the star and clear of the round right end, between the pill's top edge and its
    // caption: nothing but the plate, under it what the rows above the pill show.
    double seaMap = 0.0, landMap = 0.0, seaPlate = 0.0, landPlate = 0.0;
    int sea = 0, land = 0;
    for (int x = static_cast<int>(pill[0].get<double>()) + 90;
         x < static_cast<int>(pill[2].get<double>()) - 40; ++x) {
        const double map = Luminance(*image, x, 1, 4);
        const double plate = Luminance(*image, x, top + 3, top + 6);
        if (map < 80.0) {
            seaMap += map;
            seaPlate += plate;
            ++sea;
        } else if (map > 170.0) {
            landMap += map;
            landPlate += plate;
            ++land;
        }
    }
    ASSERT_GT(sea, 10) << "no sea above the pill";
    ASSERT_GT(land, 10) << "no land above the pill";
    const double mapStep = landMap / land - seaMap / sea;
    const double plateStep = landPlate / land - seaPlate / sea;
    ASSERT_GT(mapStep, 100.0);
    EXPECT_LT(plateStep, 0.08 * mapStep)
        << "sea " << seaPlate / sea << ", land " << landPlate / land;
}

}  // namespace
