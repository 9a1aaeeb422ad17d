// Writing a balance run's table, ledger and summary.
#include "app/balance_report.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace Veltra::App {
namespace {

// Written in pieces of this size: few writes, and memory that does not grow with the run.
constexpr size_t kLedgerBufferBytes = 64 * 1024;

// Formats without an exponent, so 12.5 with four decimals becomes "12.5000". The buffer holds 63
// characters and snprintf cuts anything longer.
std::string Fixed(double v, int decimals) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, v);
    return buffer;
}

// Commas and quotes inside a field would break the columns.
std::string Field(const std::string& text) {
    // Only a field that needs quoting gets quotes; others pass through unchanged. Inner quotes are
    // doubled, so a "b" is written as "a ""b""".
    if (text.find_first_of(",\"\n") == std::string::npos) {
        return text;
    }
    std::string quoted = "\"";
    for (char c : text) {
        quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    }
    return quoted + "\"";
}

}  // namespace

std::string FormatGameTime(double seconds) {
    if (seconds < 0.0) {
        return "never";
    }
    // Rounding to whole seconds comes before the split, so 59.6 gives "0h 01m 00s" and not a
    // sixtieth second. 3725 gives "1h 02m 05s".
    const long total = std::lround(seconds);
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%ldh %02ldm %02lds", total / 3600, total / 60 % 60,
                  total % 60);
    return buffer;
}

std::string BalanceCsv(const BalanceRecord& record) {
    std::string out =
        "minute,money,experience,level,roads,regions,income_per_minute,trips,spent,actions\n";
    for (const BalanceRow& r : record.Rows) {
        // The order of these values must match the header above; a new column has to be added in
        // both places.
        out += std::to_string(r.Minute) + "," + Fixed(r.Money, 4) + "," + Fixed(r.Experience, 4) +
               "," + std::to_string(r.Level) + "," + std::to_string(r.Roads) + "," +
               std::to_string(r.Regions) + "," + Fixed(r.IncomePerMinute, 4) + "," +
               std::to_string(r.Trips) + "," + Fixed(r.Spent, 4) + "," + Field(r.Actions) + "\n";
    }
    return out;
}

std::string BalanceLedgerLine(const BalanceLedgerEntry& e) {
    return std::to_string(e.Minute) + "," + Fixed(e.Time, 4) + "," + Fixed(e.Change, 6) + "," +
           Fixed(e.Money, 6) + "," + Field(e.Cause) + "\n";
}

// A failure found here has nobody to report to, so a caller that wants the result calls Close
// itself first.
BalanceLedgerFile::~BalanceLedgerFile() {
    Close();
}

std::string BalanceLedgerFile::Open(const std::string& path) {
    // Finishes a file that is still open; its error is dropped by the clear below.
    Close();
    _path = path;
    _error.clear();
    _file = std::fopen(path.c_str(), "wb");
    if (_file == nullptr) {
        _error = "cannot write '" + path + "': " + std::strerror(errno);
        return _error;
    }
    // The header only goes into the buffer, so a disk that takes no data shows up at a later flush
    // or in Close, not here.
    _buffer = "minute,time,change,money,cause\n";
    return {};
}

void BalanceLedgerFile::Add(const BalanceLedgerEntry& entry) {
    // Without an open file, entries are dropped silently.
    if (_file == nullptr) {
        return;
    }
    _buffer += BalanceLedgerLine(entry);
    // The check follows the append, so the buffer can pass the limit by part of one line.
    if (_buffer.size() >= kLedgerBufferBytes) {
        WriteBuffered();
    }
}

void BalanceLedgerFile::WriteBuffered() {
    // After the first failure nothing more is written, but the buffer is still emptied, so a long
    // run on a full disk does not grow in memory.
    if (_error.empty() && !_buffer.empty() &&
        std::fwrite(_buffer.data(), 1, _buffer.size(), _file) != _buffer.size()) {
        _error = "cannot write '" + _path + "': " + std::strerror(errno);
    }
    _buffer.clear();
}

std::string BalanceLedgerFile::Close() {
    // A second call returns the stored result again, which lets the destructor run after an
    // explicit Close.
    if (_file == nullptr) {
        return _error;
    }
    WriteBuffered();
    // fclose flushes what the C library still holds, so a write error may appear only at this
    // point. An earlier error is kept.
    if (std::fclose(_file) != 0 && _error.empty()) {
        _error = "cannot write '" + _path + "': " + std::strerror(errno);
    }
    _file = nullptr;
    return _error;
}

std::string BalanceSummary(const BalanceRecord& record) {
    std::string out = "Balance run: " + Fixed(record.Hours, 2) + " h of game time, policy " +
                      record.Policy + "\n";
    // LevelReached ends at the highest level noted. If that is 4 it has five entries, and levels 5
    // and 10 fall past its end and print "never".
    for (int level : {2, 3, 5, 10}) {
        const double t = level < static_cast<int>(record.LevelReached.size())
                             ? record.LevelReached[static_cast<size_t>(level)]
                             : -1.0;
        out += "Level " + std::to_string(level) + ": " + FormatGameTime(t) + "\n";
    }
    out += "First region bought: " + FormatGameTime(record.FirstRegion) + "\n";
    out += "Whole continent (" + std::to_string(record.RegionCount) +
           " regions): " + FormatGameTime(record.WholeContinent) + "\n";
    // A run shorter than one game minute has no row, and then this line is left out.
    if (!record.Rows.empty()) {
        const BalanceRow& last = record.Rows.back();
        out += "At the end: level " + std::to_string(last.Level) + ", " +
               std::to_string(last.Roads) + " roads, " + std::to_string(last.Regions) +
               " regions, money " + Fixed(last.Money, 0) + ", income " +
               Fixed(last.IncomePerMinute, 0) + " per minute\n";
    }
    // Gives end() for an empty list and the earliest of equally long waits.
    const auto longest = std::max_element(
        record.Waits.begin(), record.Waits.end(),
        [](const BalanceWait& a, const BalanceWait& b) { return a.Seconds < b.Seconds; });
    if (longest == record.Waits.end()) {
        out += "Longest stretch with nothing affordable: none\n";
    } else {
        out += "Longest stretch with nothing affordable: " + FormatGameTime(longest->Seconds) +
               " (from " + FormatGameTime(longest->Start) + ")\n";
    }
    int longWaits = 0;
    for (const BalanceWait& w : record.Waits) {
        // A wait of exactly 600 seconds is not counted.
        if (w.Seconds > 600.0) {
            ++longWaits;
            out += "Waited over ten minutes: " + FormatGameTime(w.Seconds) + " from " +
                   FormatGameTime(w.Start) + "\n";
        }
    }
    out += "Stretches over ten minutes: " + std::to_string(longWaits) + "\n";
    out += "Purchases that charged nothing: " + std::to_string(record.FailedActions) + "\n";
    return out;
}

}  // namespace Veltra::App
