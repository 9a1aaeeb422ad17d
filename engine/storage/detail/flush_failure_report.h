// Reporting failed saves without flooding the log: the first failure in full, then a count of
// the ones that followed at intervals, and a line when saving works again.
#pragma once

#include <chrono>
#include <string>

namespace Engine::detail {

class FlushFailureReport {
public:
    using Clock = std::chrono::steady_clock;

    explicit FlushFailureReport(std::chrono::milliseconds interval = std::chrono::seconds(30))
        : _interval(interval) {}

    // `message` is the whole line for a first failure; later ones only count, until the
    // interval has passed since the last line. `diskFull` is remembered for the summary.
    void Failed(const std::string& message, bool diskFull, Clock::time_point now = Clock::now());
    // `what` names the store in the line saying that saving works again.
    void Succeeded(const std::string& what);

    int FailuresInARow() const { return _failures; }

private:
    std::chrono::milliseconds _interval;
    int _failures = 0;
    int _unreported = 0;
    bool _diskFull = false;
    std::string _last;
    Clock::time_point _lastLine{};
};

}  // namespace Engine::detail
