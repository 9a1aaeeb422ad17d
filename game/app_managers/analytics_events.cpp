// Building each event's parameters in order, sending, and the optional log lines.
#include "game/app_managers/analytics_events.h"

#include <stdexcept>
#include <type_traits>
#include <variant>

#include "engine/core/log.h"
#include "engine/core/precondition.h"
#include "game/app_managers/m_analytics.h"

namespace Veltra::Analytics {
namespace {

using Engine::AnalyticsParameters;

// Turns a parameter value into log text by the type the variant holds at the time. Only the log
// uses it; the reporter gets the typed values.
std::string ValueText(const Engine::AnalyticsValue& value) {
    return std::visit(
        [](const auto& v) -> std::string {
            using V = std::decay_t<decltype(v)>;
            // Tested before the general case because std::to_string would promote a bool and print
            // "1" or "0". Strings need their own branch too, as std::to_string does not accept
            // them; a new alternative it cannot take fails to compile here.
            if constexpr (std::is_same_v<V, bool>) {
                return v ? "true" : "false";
            } else if constexpr (std::is_same_v<V, std::string>) {
                return v;
            } else {
                return std::to_string(v);
            }
        },
        value);
}

// Appends to the caller's list, which fixes the order: LevelFinish adds its result and time after
// these six, and AdWatch puts its four ad parameters before them.
void AddLevel(AnalyticsParameters& p, int levelNumber, const std::string& levelName,
              int gamesPlayedCount, int difficulty, int levelLoop, bool wasRandom) {
    p.emplace_back("level_number", int64_t{levelNumber});
    p.emplace_back("level_name", levelName);
    p.emplace_back("level_count", int64_t{gamesPlayedCount});
    p.emplace_back("level_diff", int64_t{difficulty});
    p.emplace_back("level_loop", int64_t{levelLoop});
    p.emplace_back("level_random", wasRandom);
}

// The common part of the three ad events. The result is returned by value so that AdWatch can
// extend its own copy.
AnalyticsParameters Ad(const std::string& adType, const std::string& placement,
                       const std::string& result, int connection) {
    return {{"ad_type", adType},
            {"placement", placement},
            {"result", result},
            {"connection", int64_t{connection}}};
}

}  // namespace

std::string ToResultText(RoundResults result) {
    // There is no default case, so a compiler that warns about unhandled enumerators can point
    // here when one is added. A number cast to the enum from outside its range falls through to
    // the throw.
    switch (result) {
        case RoundResults::Win:
            return "win";
        case RoundResults::Lose:
            return "lose";
        case RoundResults::Leave:
            return "leaveToMenu";
    }
    Engine::ThrowUnhandledValue("RoundResults", result);
}

void AnalyticsEvents::Send(const std::string& name, const AnalyticsParameters& parameters,
                           bool sendNow) {
    Engine::AnalyticsReporter& reporter = Engine::Analytics::Reporter();
    // Reported before the buffer is sent, so an immediate send includes this event as well.
    reporter.ReportEvent(name, parameters);
    if (sendNow) {
        reporter.SendBuffer();
    }
    // The log lines follow the report and do not depend on `sendNow`: a buffered event is logged
    // at once too.
    if (AppManagers::MAnalytics::LogEnabled) {
        Engine::Log::Info("[Quillon]: " + name);
        for (const auto& [key, value] : parameters) {
            Engine::Log::Info("\t " + key + " = " + ValueText(value));
        }
    }
}

void AnalyticsEvents::Track::LevelStart(int levelNumber, const std::string& levelName,
                                        int gamesPlayedCount, int difficulty, int levelLoop,
                                        bool wasRandom) {
    AnalyticsParameters p;
    AddLevel(p, levelNumber, levelName, gamesPlayedCount, difficulty, levelLoop, wasRandom);
    // Sent at once, while the finish events stay in the reporter's buffer.
    Send("level_start", p, true);
}

void AnalyticsEvents::Track::LevelFinish(int levelNumber, const std::string& levelName,
                                         int gamesPlayedCount, int difficulty, int levelLoop,
                                         bool wasRandom, RoundResults result, int time) {
    // The result text is checked before anything is sent.
    const std::string resultText = ToResultText(result);
    AnalyticsParameters p;
    AddLevel(p, levelNumber, levelName, gamesPlayedCount, difficulty, levelLoop, wasRandom);
    p.emplace_back("result", resultText);
    p.emplace_back("time", int64_t{time});
    Send("level_finish", p, false);
    // Follows the full event under a separate name. Neither call asks for an immediate send, so
    // both wait in the buffer, for example until LevelCompleted sends it.
    LevelResult(levelName, result);
}

void AnalyticsEvents::Track::LevelResult(const std::string& levelName, RoundResults result) {
    // The level's name is the parameter's key, not its value: a win on a level named "Forest" is
    // reported as Forest = win. The text is made before Send is entered, so an invalid result
    // throws with nothing reported.
    Send("level_result", {{levelName, ToResultText(result)}}, false);
}

void AnalyticsEvents::Track::LevelCompleted(int level) {
    Send("level_completed", {{"level", int64_t{level}}}, true);
}

void AnalyticsEvents::Track::AdAvailable(const std::string& adType, const std::string& placement,
                                         const std::string& result, int connection) {
    Send("video_ads_available", Ad(adType, placement, result, connection), false);
}

void AnalyticsEvents::Track::AdStarted(const std::string& adType, const std::string& placement,
                                       const std::string& result, int connection) {
    Send("video_ads_started", Ad(adType, placement, result, connection), false);
}

void AnalyticsEvents::Track::AdWatch(const std::string& adType, const std::string& placement,
                                     const std::string& result, int connection, int levelNumber,
                                     const std::string& levelName, int gamesPlayedCount,
                                     int difficulty, int levelLoop, bool wasRandom) {
    // The ad parameters come first and the level's six follow, ten in all.
    AnalyticsParameters p = Ad(adType, placement, result, connection);
    AddLevel(p, levelNumber, levelName, gamesPlayedCount, difficulty, levelLoop, wasRandom);
    Send("video_ads_watch", p, false);
}

}  // namespace Veltra::Analytics
