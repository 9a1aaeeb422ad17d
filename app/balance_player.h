// The automatic player of balance runs: what the player can buy right now, priced and valued by
// the economy's own formulas, and which of it a policy takes.
#pragma once

#include <string>
#include <vector>

namespace Veltra::AppManagers {
class MConfig;
class MData;
class MMeta;
}  // namespace Veltra::AppManagers

namespace Veltra::App {

struct BalanceAction {
    enum class Kind { Road, Region, CityUpgrade };
    Kind What = Kind::Road;
    int From = 0;  // road: the dragged building; region: its id; upgrade: the city's building
    int To = 0;    // road: the building it is dropped on
    double Price = 0.0;
    // Money per second the purchase adds; for a region, that of the best road it opens.
    double IncomePerSecond = 0.0;
    // Seconds until the purchase has paid for itself; infinite when it adds no income.
    double Payback = 0.0;
    std::string Label;  // "road 800>790", "region 4", "upgrade 790"
};

enum class BalancePolicy { Payback, Cheapest };

// Every purchase the rules allow now, affordable or not, in map order.
std::vector<BalanceAction> AvailableActions(const AppManagers::MConfig& config,
                                            const AppManagers::MData& data,
                                            const AppManagers::MMeta& meta);

// The purchase the policy takes among those affordable with `money`; null to wait. Payback
// never buys what adds no income.
const BalanceAction* ChooseAction(const std::vector<BalanceAction>& actions, double money,
                                  BalancePolicy policy);

}  // namespace Veltra::App
