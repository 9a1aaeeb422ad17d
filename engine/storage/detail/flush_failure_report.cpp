// Rate-limited reporting of failed saves.
#include "engine/storage/detail/flush_failure_report.h"

#include "engine/core/log.h"

namespace Engine::detail {

// Counts failed saves in a row and prints the first at once, then at most one summary per
// interval, until Succeeded starts the count afresh.
void FlushFailureReport::Failed(const std::string& message, bool diskFull, Clock::time_point now) {
    ++_failures;
    // One full disk marks every summary until a save succeeds.
    _diskFull = _diskFull || diskFull;
    _last = message;
    // Through the player's channel: a release build switches the log off after start-up.
    if (_failures == 1) {
        Log::ForPlayer(message);
        _lastLine = now;
        return;
    }
    ++_unreported;
    if (now - _lastLine < _interval) {
        return;
    }
    // With a 30 second interval, failures at 0, 5, 10 and 31 seconds print at 0 and at 31, the
    // latter saying 3 more and 4 in a row.
    Log::ForPlayer("Saving still fails" + std::string(_diskFull ? " (disk full)" : "") + ": " +
                   std::to_string(_unreported) + " more failed saves, " +
                   std::to_string(_failures) + " in a row; the latest: " + _last);
    _unreported = 0;
    _lastLine = now;
}

// Silent when nothing had failed. _lastLine may stay, since the next failure counts as a first one
// and sets it.
void FlushFailureReport::Succeeded(const std::string& what) {
    if (_failures > 0) {
        Log::Warning("Saving to " + what + " works again after " + std::to_string(_failures) +
                     " failed saves");
    }
    _failures = 0;
    _unreported = 0;
    _diskFull = false;
}

}  // namespace Engine::detail
