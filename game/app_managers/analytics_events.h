// AnalyticsEvents: the game's analytics events, each with its parameters in a fixed order, sent
// to the installed reporter and, when MAnalytics asks for it, written to the log.
#pragma once

#include <string>

#include "engine/services/analytics.h"

namespace Veltra::Analytics {

enum class RoundResults { Win = 0, Lose = 1, Leave = 2 };

// "win", "lose", "leaveToMenu"; std::out_of_range naming "result" for any other value.
std::string ToResultText(RoundResults result);

struct AnalyticsEvents {
    struct Track {
        static void LevelStart(int levelNumber, const std::string& levelName, int gamesPlayedCount,
                               int difficulty, int levelLoop, bool wasRandom);
        // Also reports "level_result" right after its own event.
        static void LevelFinish(int levelNumber, const std::string& levelName, int gamesPlayedCount,
                                int difficulty, int levelLoop, bool wasRandom, RoundResults result,
                                int time);
        static void LevelResult(const std::string& levelName, RoundResults result);
        static void LevelCompleted(int level);
        static void AdAvailable(const std::string& adType, const std::string& placement,
                                const std::string& result, int connection);
        static void AdStarted(const std::string& adType, const std::string& placement,
                              const std::string& result, int connection);
        static void AdWatch(const std::string& adType, const std::string& placement,
                            const std::string& result, int connection, int levelNumber,
                            const std::string& levelName, int gamesPlayedCount, int difficulty,
                            int levelLoop, bool wasRandom);
    };

    // Sends one event; with `sendNow` the reporter's buffer goes out at once.
    static void Send(const std::string& name, const Engine::AnalyticsParameters& parameters,
                     bool sendNow);
};

}  // namespace Veltra::Analytics
