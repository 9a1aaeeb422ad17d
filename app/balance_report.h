// What a balance run records - a row per game minute and every change of money - and the
// table, ledger and summary written from it.
#pragma once

#include <string>
#include <vector>

namespace Veltra::App {

struct BalanceRow {
    int Minute = 0;
    double Money = 0.0;
    double Experience = 0.0;
    int Level = 0;
    int Roads = 0;
    int Regions = 0;
    double IncomePerMinute = 0.0;  // paid by deliveries during this minute
    int Trips = 0;
    double Spent = 0.0;
    std::string Actions;  // the purchases of this minute, "; " between them
};

// One change of money: a delivery ("trip", with the city it reached) or a purchase.
struct BalanceLedgerEntry {
    int Minute = 0;  // the table row that counts it
    double Time = 0.0;
    double Change = 0.0;
    double Money = 0.0;
    std::string Cause;
};

// A stretch of game time in which the policy found nothing it could buy.
struct BalanceWait {
    double Start = 0.0;
    double Seconds = 0.0;
};

struct BalanceRecord {
    std::string Policy;
    double Hours = 0.0;
    double StartMoney = 0.0;
    std::vector<BalanceRow> Rows;
    std::vector<BalanceLedgerEntry> Ledger;
    std::vector<double> LevelReached;  // [n]: game seconds when level n was reached; < 0: never
    double FirstRegion = -1.0;
    double WholeContinent = -1.0;
    int RegionCount = 0;
    std::vector<BalanceWait> Waits;
    int FailedActions = 0;
};

std::string BalanceCsv(const BalanceRecord& record);
std::string BalanceLedgerCsv(const BalanceRecord& record);
// Plain text, one finding a line.
std::string BalanceSummary(const BalanceRecord& record);
// "1h 02m 05s", or "never" for a negative time.
std::string FormatGameTime(double seconds);

}  // namespace Veltra::App
