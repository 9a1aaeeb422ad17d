// What a balance run records - a row per game minute and every change of money - and the
// table, ledger and summary written from it.
#pragma once

#include <cstdio>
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

// The ledger file, written as the run goes: a long run has millions of entries, and keeping them
// until the end would grow the run's memory with its length.
class BalanceLedgerFile {
public:
    BalanceLedgerFile() = default;
    ~BalanceLedgerFile();
    BalanceLedgerFile(const BalanceLedgerFile&) = delete;
    BalanceLedgerFile& operator=(const BalanceLedgerFile&) = delete;

    // Creates the file with its header line. Empty on success, else the reason.
    std::string Open(const std::string& path);
    void Add(const BalanceLedgerEntry& entry);
    // Writes what is left and closes the file. Empty when every write succeeded, else the
    // first failure.
    std::string Close();

private:
    void WriteBuffered();

    std::FILE* _file = nullptr;
    std::string _path;
    std::string _buffer;
    std::string _error;
};

struct BalanceRecord {
    std::string Policy;
    double Hours = 0.0;
    double StartMoney = 0.0;
    std::vector<BalanceRow> Rows;
    BalanceLedgerFile Ledger;
    std::vector<double> LevelReached;  // [n]: game seconds when level n was reached; < 0: never
    double FirstRegion = -1.0;
    double WholeContinent = -1.0;
    int RegionCount = 0;
    std::vector<BalanceWait> Waits;
    int FailedActions = 0;
};

std::string BalanceCsv(const BalanceRecord& record);
// One line of the ledger, with its end of line.
std::string BalanceLedgerLine(const BalanceLedgerEntry& entry);
// Plain text, one finding a line.
std::string BalanceSummary(const BalanceRecord& record);
// "1h 02m 05s", or "never" for a negative time.
std::string FormatGameTime(double seconds);

}  // namespace Veltra::App
