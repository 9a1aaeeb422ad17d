// A new game played by a finger: the first road is priced, charged and stored; roads that the
// rules or the money refuse cost nothing; dumps show cities and roads.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "tests/e2e/run_veltra.h"

namespace {
using E2e::RunVeltra;
namespace fs = std::filesystem;
using nlohmann::json;

json Building(int id) {
    std::ifstream mapFile(VELTRA_ASSETS_DIR "/maps/start_continent.json");
    const json map = json::parse(mapFile);
    for (const auto& b : map["Buildings"]) {
        if (b["UniqueID"] == id) {
            return b;
        }
    }
    ADD_FAILURE() << "no building " << id;
    return json::object();
}

// Default configuration, both ends in the start region: 2^1 x 40 per unit, in single precision.
double RoadCost(int a, int b) {
    const json pa = Building(a)["Position"];
    const json pb = Building(b)["Position"];
    const float d = std::hypot(pa[0].get<float>() - pb[0].get<float>(),
                               pa[1].get<float>() - pb[1].get<float>());
    return 2.0 * static_cast<double>(40.0f * d);
}

// What deliveries on the one road may add between two dumps: whole trips only.
bool IsTrips(double gain, double trip) {
    const double n = std::round(gain / trip);
    return n >= 0 && std::abs(gain - n * trip) < 1e-6;
}

TEST(RoadScenario, TheFirstRoadIsChargedAndStoredAndRefusedDragsCostNothing) {
    const fs::path data = E2e::IsolatedDataHome() / "roads";
    fs::remove_all(data);
    fs::create_directories(data);
    // 800 is the power plant, 790 the nearest city, 830 the other city of the start region.
    json dumps;
    const auto run = E2e::RunScenario(data, R"({"steps":[
        {"wait":4}, {"dump":"start"},
        {"drag":{"from":800,"to":790}}, {"dump":"built"},
        {"drag":{"from":800,"to":790}}, {"dump":"second"},
        {"drag":{"from":790,"to":830}}, {"dump":"fromCity"},
        {"drag":{"from":800,"to":830}}, {"dump":"unaffordable"}]})",
                                      dumps);
    ASSERT_EQ(run.ExitCode, 0) << run.Output;
    ASSERT_EQ(dumps.size(), 5u);

    const json& start = dumps[0];
    EXPECT_EQ(start["roads"], 0);
    EXPECT_EQ(start["roadList"], json::array());
    EXPECT_EQ(start["cities"]["790"]["grade"], 0);
    EXPECT_EQ(start["cities"]["790"]["connected"], json::array());

    const double cost = RoadCost(800, 790);
    const json& built = dumps[1];
    EXPECT_NEAR(built["money"].get<double>(), start["money"].get<double>() - cost, 1e-3);
    EXPECT_EQ(built["roads"], 1);
    EXPECT_EQ(built["roadList"],
              json::parse(R"([{"a":800,"b":790,"type":"Electricity","rank":1}])"));
    EXPECT_EQ(built["cities"]["790"]["grade"], 1);
    EXPECT_EQ(built["cities"]["790"]["connected"], json::array({"Electricity"}));
    EXPECT_EQ(built["cities"]["790"]["powerLevel"], 1);
    // The popup showed the price while the finger was over the city and closed on release.
    EXPECT_EQ(built["costPopup"]["shown"], false);
    EXPECT_EQ(built["costPopup"]["cost"], std::to_string(std::lround(cost)));
    EXPECT_EQ(start["costPopup"]["shown"], false);

    // The second road of the type to the same city, a drag from a city, a road dearer than the
    // money: each refused, the money moved only by deliveries.
    ASSERT_GT(RoadCost(800, 830), 200.0 - cost + 5 * (15.0 + cost * 0.04));
    const double paid = start["money"].get<double>() - built["money"].get<double>();
    const double trip = 15.0 + paid * static_cast<double>(0.04f);
    for (size_t i = 2; i < dumps.size(); ++i) {
        const json& before = dumps[i - 1];
        const json& after = dumps[i];
        EXPECT_EQ(after["roads"], 1) << after["label"];
        EXPECT_TRUE(IsTrips(after["money"].get<double>() - before["money"].get<double>(), trip))
            << after["label"] << ": " << before["money"] << " -> " << after["money"];
        EXPECT_EQ(after["cities"]["830"]["connected"], json::array()) << after["label"];
    }

    // Stored at the end of the run, with the price paid.
    const auto print = RunVeltra("--print-store --data-dir '" + data.string() + "'");
    ASSERT_EQ(print.ExitCode, 0) << print.Output;
    const json store = json::parse(print.Output);
    const json record = json::parse(store["RegionsData"]["value"].get<std::string>());
    EXPECT_EQ(record["ConstructedRoads"],
              json::parse(R"([{"BuildingA":800,"BuildingB":790,"Type":0}])"));
    EXPECT_EQ(store["RoadBuiltCount"]["value"], 1);
}

TEST(RoadScenario, ATapOnTheConnectedCityBuysAPowerLevelThatSurvivesARestart) {
    const fs::path data = E2e::IsolatedDataHome() / "upgrade";
    fs::remove_all(data);
    fs::create_directories(data);
    // Deliveries on the first road pay for the 300 the first upgrade costs.
    json dumps;
    const auto run = E2e::RunScenario(data, R"({"steps":[
        {"wait":4}, {"drag":{"from":800,"to":790}}, {"wait":90}, {"dump":"rich"},
        {"click":{"building":790}}, {"wait":1}, {"dump":"popup"},
        {"click":{"popupButton":"upgrade"}}, {"wait":0.5}, {"dump":"upgraded"}]})",
                                      dumps, "--seed 5");
    ASSERT_EQ(run.ExitCode, 0) << run.Output;
    ASSERT_EQ(dumps.size(), 3u);
    const json& rich = dumps[0];
    const json& popup = dumps[1];
    const json& upgraded = dumps[2];
    ASSERT_GE(rich["money"].get<double>(), 300.0);
    EXPECT_EQ(rich["cities"]["790"]["powerLevel"], 1);
    EXPECT_EQ(popup["popups"], json::array({"UIPCityUpgradePopup"}));
    EXPECT_EQ(upgraded["cities"]["790"]["powerLevel"], 2);
    EXPECT_EQ(upgraded["popups"], json::array());
    // The price is seen flying from the money label into the city.
    EXPECT_EQ(popup["flyingItems"], 0);
    EXPECT_GT(upgraded["flyingItems"].get<int>(), 0);
    // 2^1 x 75 x 2 charged, whole; deliveries in the meantime add whole trips.
    const double trip = 15.0 + RoadCost(800, 790) * static_cast<double>(0.04f);
    const double earned = 300.0 - (popup["money"].get<double>() - upgraded["money"].get<double>());
    const double trips = std::round(earned / trip);
    EXPECT_GE(trips, 0.0);
    EXPECT_NEAR(earned, trips * trip, 1e-4);

    // The next start shows the bought level.
    json restarted;
    const auto second =
        E2e::RunScenario(data, R"({"steps":[{"wait":0.5}, {"dump":"restarted"}]})", restarted);
    ASSERT_EQ(second.ExitCode, 0) << second.Output;
    ASSERT_EQ(restarted.size(), 1u);
    EXPECT_EQ(restarted[0]["cities"]["790"]["powerLevel"], 2);
    EXPECT_EQ(restarted[0]["cities"]["790"]["connected"], json::array({"Electricity"}));
}

}  // namespace

namespace {

// A drag from the city to the power plant: the road the other way round would build, at its
// price; the same refusals after it (a second road of the type, too little money).
TEST(RoadScenario, ADragFromACityToAProducerBuildsTheSameRoadAtTheSamePrice) {
    const fs::path data = E2e::IsolatedDataHome() / "reverse-roads";
    fs::remove_all(data);
    fs::create_directories(data);
    json dumps;
    const auto run = E2e::RunScenario(data, R"({"steps":[
        {"wait":4}, {"dump":"start"},
        {"drag":{"from":790,"to":800}}, {"dump":"built"},
        {"drag":{"from":790,"to":800}}, {"dump":"second"},
        {"debugSet":{"CurrentMoney":10}},
        {"drag":{"from":830,"to":800}}, {"dump":"poor"}]})",
                                      dumps);
    ASSERT_EQ(run.ExitCode, 0) << run.Output;
    ASSERT_EQ(dumps.size(), 4u);
    const double cost = RoadCost(800, 790);
    EXPECT_NEAR(dumps[1]["money"].get<double>(), dumps[0]["money"].get<double>() - cost, 1e-3);
    EXPECT_EQ(dumps[1]["roadList"],
              json::parse(R"([{"a":800,"b":790,"type":"Electricity","rank":1}])"));
    EXPECT_EQ(dumps[1]["cities"]["790"]["connected"], json::array({"Electricity"}));
    // The popup showed the price during the drag and closed on release.
    EXPECT_EQ(dumps[1]["costPopup"]["cost"], std::to_string(std::lround(cost)));
    EXPECT_EQ(dumps[1]["costPopup"]["shown"], false);

    const double paid = dumps[0]["money"].get<double>() - dumps[1]["money"].get<double>();
    const double trip = 15.0 + paid * static_cast<double>(0.04f);
    EXPECT_EQ(dumps[2]["roads"], 1);
    EXPECT_TRUE(IsTrips(dumps[2]["money"].get<double>() - dumps[1]["money"].get<double>(), trip))
        << dumps[1]["money"] << " -> " << dumps[2]["money"];
    EXPECT_EQ(dumps[3]["roads"], 1);
    EXPECT_EQ(dumps[3]["cities"]["830"]["connected"], json::array());
    EXPECT_TRUE(IsTrips(dumps[3]["money"].get<double>() - 10.0, trip)) << dumps[3]["money"];
}

}  // namespace
