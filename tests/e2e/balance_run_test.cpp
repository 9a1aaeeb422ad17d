// A short balance run: every change of money in its ledger is a whole delivery on a road it
// built or a purchase at the game's price, the minute table adds up to the ledger, and the same
// seed plays the same game.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/run_veltra.h"

namespace {
using E2e::RunVeltra;
namespace fs = std::filesystem;
using nlohmann::json;

std::vector<std::vector<std::string>> ReadCsv(const fs::path& path) {
    std::ifstream in(path);
    std::vector<std::vector<std::string>> rows;
    std::string line;
    while (std::getline(in, line)) {
        std::vector<std::string> cells;
        std::string cell;
        bool quoted = false;
        for (char c : line) {
            if (c == '"') {
                quoted = !quoted;
            } else if (c == ',' && !quoted) {
                cells.push_back(cell);
                cell.clear();
            } else {
                cell += c;
            }
        }
        // The last cell has no comma after it, so it is stored here; an empty line therefore still
        // makes a row of one empty cell.
        cells.push_back(cell);
        rows.push_back(cells);
    }
    return rows;
}

// Binary mode keeps the bytes as written, so two runs can be compared exactly. A missing file
// gives an empty string.
std::string Slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The shipped map and economy, read the way a designer reads them.
struct World {
    struct Building {
        float X, Y;
        int Region;
        int ParentCity;
    };
    // Keyed by UniqueID and read with at(), so an id that is not on the map throws instead of
    // adding a building at the origin.
    std::map<int, Building> Buildings;
    json Core;

    World() {
        std::ifstream mapFile(VELTRA_ASSETS_DIR "/maps/start_continent.json");
        const json map = json::parse(mapFile);
        for (const auto& b : map["Buildings"]) {
            Buildings[b["UniqueID"].get<int>()] = {
                b["Position"][0].get<float>(), b["Position"][1].get<float>(),
                b["Region"].get<int>(), b["ParentCity"].get<int>()};
        }
        std::ifstream coreFile(VELTRA_ASSETS_DIR "/configs/CoreConfig.json");
        Core = json::parse(coreFile);
    }
    // Read in single precision and then widened, so the powers below start from the float value of
    // the setting.
    double E() const { return Core["CostExponent"].get<float>(); }

    // Road price: the exponent of the later of the two regions, times the length's price in
    // single precision. `place` maps a region to its position in the unlocked list.
    double RoadCost(int a, int b, const std::map<int, int>& place) const {
        const Building& pa = Buildings.at(a);
        const Building& pb = Buildings.at(b);
        // Positions count from 0 and exponents from 1: a road within the start region has max(0,
        // 0) + 1 = 1, and one that reaches into the first bought region has max(0, 1) + 1 = 2.
        const int level = std::max(place.at(pa.Region), place.at(pb.Region)) + 1;
        const float d = std::hypot(pa.X - pb.X, pa.Y - pb.Y);
        return std::pow(E(), level) * static_cast<double>(Core["RoadCostPerUnit"].get<float>() * d);
    }
    // A fixed sum plus a share of the road's price. The result depends on `place` at the time of
    // the call, so CheckLedger works it out when the road is built and keeps it.
    double TripMoney(int a, int b, const std::map<int, int>& place) const {
        return Core["EarlyGameBoost"].get<int>() +
               RoadCost(a, b, place) * Core["RoadTripMoneyMultiplier"].get<float>();
    }
    // A small resource's roads start at its city.
    int RoadStart(int source) const {
        // A negative ParentCity means the building has no city above it and is its own start.
        const int city = Buildings.at(source).ParentCity;
        return city >= 0 ? city : source;
    }
};

// The tolerance is relative to b, the expected value, once that exceeds 1: for 600 it is 0.0006,
// while for 0.5 it stays at 0.000001.
bool Near(double a, double b) {
    return std::abs(a - b) <= 1e-6 * std::max(1.0, std::abs(b));
}

// Table and Csv come from the same balance.csv, once as cells for the checks and once as raw text
// for comparing runs.
struct BalanceOutput {
    std::vector<std::vector<std::string>> Table;
    std::vector<std::vector<std::string>> Ledger;
    std::string Csv;
    std::string Summary;
    std::string Output;
};

BalanceOutput Play(const std::string& name, const std::string& extra) {
    const fs::path out = E2e::IsolatedDataHome() / name;
    // The folder is emptied first, so the file checks below cannot pass on what an earlier run
    // left behind.
    fs::remove_all(out);
    // 0.1667 of an hour is 10.002 minutes, just enough for the ten minute rows that
    // CheckTableAgainstLedger asks for.
    const auto run = RunVeltra("--balance 0.1667 --out '" + out.string() + "' " + extra);
    EXPECT_EQ(run.ExitCode, 0) << run.Output;
    for (const char* file :
         {"balance.csv", "ledger.csv", "summary.txt", "money.png", "level.png", "map.png"}) {
        EXPECT_TRUE(fs::is_regular_file(out / file)) << file;
    }
    return {ReadCsv(out / "balance.csv"), ReadCsv(out / "ledger.csv"), Slurp(out / "balance.csv"),
            Slurp(out / "summary.txt"), run.Output};
}

// Every rise is the trip money of a road already built into the city the coin reached; every
// fall is the purchase that was asked for, at the price the game's formulas give.
void CheckLedger(const BalanceOutput& run, const World& world) {
    ASSERT_GT(run.Ledger.size(), 2u);
    ASSERT_EQ(run.Ledger[0],
              (std::vector<std::string>{"minute", "time", "change", "money", "cause"}));
    std::map<int, int> place{{1, 0}};  // the start region comes first
    for (const auto& [id, b] : world.Buildings) {
        place.emplace(b.Region, 1000);  // not bought: never priced
    }
    int bought = 0;
    std::multimap<int, double> tripsInto;  // city -> trip money of each road into it
    std::map<int, int> power;
    double money = std::stod(run.Ledger[1][3]) - std::stod(run.Ledger[1][2]);
    int rises = 0;
    int falls = 0;
    for (size_t i = 1; i < run.Ledger.size(); ++i) {
        const auto& e = run.Ledger[i];
        ASSERT_EQ(e.size(), 5u) << i;
        const double change = std::stod(e[2]);
        // Each line's money is the last one's plus its change (both written to 6 decimals).
        ASSERT_NEAR(std::stod(e[3]), money + change, 1e-5) << "line " << i;
        money = std::stod(e[3]);
        std::istringstream cause(e[4]);
        std::string kind;
        cause >> kind;
        if (kind == "trip") {
            int city = 0;
            cause >> city;
            // Each power level past the first adds its share of the trip money.
            const auto powered = power.find(city);
            const int level = powered != power.end() ? powered->second : 1;
            const float share =
                1.0f + world.Core["IncomePerUpgrade"].get<float>() * static_cast<float>(level - 1);
            bool known = false;
            const auto [from, to] = tripsInto.equal_range(city);
            for (auto it = from; it != to; ++it) {
                known = known || Near(change, it->second * static_cast<double>(share));
            }
            EXPECT_TRUE(known) << "line " << i << ": " << change << " into " << city << " at power "
                               << level << " is no road's trip money";
            ++rises;
            continue;
        }
        ++falls;
        EXPECT_LT(change, 0.0) << "line " << i;
        if (kind == "road") {
            std::string pair;
            double asked = 0.0;
            cause >> pair >> asked;
            const int source = std::stoi(pair.substr(0, pair.find('>')));
            const int city = std::stoi(pair.substr(pair.find('>') + 1));
            const double price = world.RoadCost(source, city, place);
            EXPECT_TRUE(Near(-change, price)) << "line " << i << ": " << -change << " vs " << price;
            tripsInto.emplace(city, world.TripMoney(world.RoadStart(source), city, place));
        } else if (kind == "region") {
            int region = 0;
            double asked = 0.0;
            cause >> region >> asked;
            // The price doubles with every level: 150 x 2^level.
            const double level = std::log2(-change / world.Core["CostToUnlock"].get<int>());
            EXPECT_NEAR(level, std::round(level), 1e-9) << "line " << i;
            EXPECT_TRUE(Near(-change, asked)) << "line " << i;
            place[region] = ++bought;
        } else if (kind == "upgrade") {
            int cityId = 0;
            cause >> cityId;
            const int level = power.emplace(cityId, 1).first->second++;
            const double price =
                std::pow(world.E(), place.at(world.Buildings.at(cityId).Region) + 1) *
                world.Core["CostToUpgradeCity"].get<int>() * (level + 1);
            EXPECT_EQ(-change, std::trunc(price)) << "line " << i;
        } else {
            ADD_FAILURE() << "line " << i << ": money fell for '" << e[4] << "'";
        }
    }
    EXPECT_GT(rises, 10);
    EXPECT_GT(falls, 1);
}

// Each minute's row is the ledger up to that minute: its money, its income, trips and spending.
void CheckTableAgainstLedger(const BalanceOutput& run) {
    ASSERT_GE(run.Table.size(), 11u);  // a header and ten minutes
    EXPECT_EQ(run.Table[0][0], "minute");
    EXPECT_EQ(run.Table[0][1], "money");
    EXPECT_EQ(run.Table[0][9], "actions");
    // Shared by all rows and never reset, so each ledger entry is counted in one minute only; it
    // starts past the header.
    size_t next = 1;
    // Carried from row to row, so a minute without entries is expected to show the money of the
    // minute before.
    double money = std::stod(run.Ledger[1][3]) - std::stod(run.Ledger[1][2]);
    for (size_t r = 1; r < run.Table.size(); ++r) {
        const auto& row = run.Table[r];
        const int minute = std::stoi(row[0]);
        EXPECT_EQ(minute, static_cast<int>(r));
        double income = 0.0;
        double spent = 0.0;
        int trips = 0;
        int purchases = 0;
        // Relies on the ledger being in order of time: the loop stops at the first entry of a
        // later minute.
        while (next < run.Ledger.size() && std::stoi(run.Ledger[next][0]) <= minute) {
            const double change = std::stod(run.Ledger[next][2]);
            money = std::stod(run.Ledger[next][3]);
            if (change > 0.0) {
                income += change;
                ++trips;
            } else {
                spent -= change;
                ++purchases;
            }
            ++next;
        }
        EXPECT_NEAR(std::stod(row[1]), money, 1e-3) << "minute " << minute;
        EXPECT_NEAR(std::stod(row[6]), income, 1e-3) << "minute " << minute;
        EXPECT_EQ(std::stoi(row[7]), trips) << "minute " << minute;
        EXPECT_NEAR(std::stod(row[8]), spent, 1e-3) << "minute " << minute;
        // The actions column names each purchase of the minute.
        const std::string& actions = row[9];
        // Purchases are separated by semicolons, so two semicolons mean three purchases. An empty
        // cell needs its own case, or it would count as one.
        const int named =
            actions.empty() ? 0
                            : 1 + static_cast<int>(std::count(actions.begin(), actions.end(), ';'));
        EXPECT_EQ(named, purchases) << "minute " << minute << ": " << actions;
    }
}

TEST(BalanceRun, MoneyMovesOnlyByWholeTripsAndPricedPurchasesAndTheSeedRepeatsTheGame) {
    const World world;
    const BalanceOutput first = Play("balance-a", "--seed 7");
    CheckLedger(first, world);
    CheckTableAgainstLedger(first);
    EXPECT_NE(first.Summary.find("Level 2: 0h"), std::string::npos) << first.Summary;
    EXPECT_NE(first.Output.find("level "), std::string::npos) << "no progress line";

    // The second game writes to its own folder with the same seed, so equal text comes from an
    // equal game and not from a shared file.
    const BalanceOutput again = Play("balance-b", "--seed 7");
    EXPECT_EQ(again.Csv, first.Csv);
}

TEST(BalanceRun, CheapestFirstAlsoBuysCityUpgradesAtTheirPrice) {
    const World world;
    const BalanceOutput run = Play("balance-cheap", "--seed 3 --policy cheapest");
    CheckLedger(run, world);
    CheckTableAgainstLedger(run);
    EXPECT_NE(run.Csv.find("upgrade "), std::string::npos) << "no upgrade was bought";
}

TEST(BalanceRun, BadOptionsAndAnUnwritableFolderAreRefusedClearly) {
    const fs::path base = E2e::IsolatedDataHome() / "balance-bad";
    fs::remove_all(base);
    fs::create_directories(base);
    // A regular file where a parent folder is needed makes creating the folder below it fail
    // whatever rights the user has, unlike a folder with its write permission removed.
    std::ofstream(base / "file") << "x";
    struct Case {
        std::string Args;
        int Exit;
        std::string Message;
    };
    const Case cases[] = {
        {"--balance 0 --out '" + base.string() + "/o'", 2, "bad value for --balance"},
        {"--balance ten --out '" + base.string() + "/o'", 2, "bad value for --balance"},
        {"--balance 1", 2, "--balance needs --out"},
        {"--out '" + base.string() + "/o'", 2, "--out needs --balance"},
        {"--balance 1 --out '" + base.string() + "/o' --policy fastest", 2,
         "expected payback or cheapest"},
        {"--balance 1 --out '" + (base / "file" / "sub").string() + "'", 2,
         "cannot create the folder"},
    };
    for (const Case& c : cases) {
        const auto run = RunVeltra(c.Args);
        EXPECT_EQ(run.ExitCode, c.Exit) << c.Args << "\n" << run.Output;
        EXPECT_NE(run.Output.find(c.Message), std::string::npos) << c.Args << "\n" << run.Output;
    }
}

}  // namespace
