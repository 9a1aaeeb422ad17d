// Idle detection: which events count as the player's, and when the lower rate starts and ends.
#include "engine/input/ambient_pace.h"

#include <gtest/gtest.h>

#include <SDL.h>

namespace {
using Engine::AmbientPace;

// Only the type is set, so the tests judge Note by the kind of event and not by its contents.
SDL_Event EventOf(Uint32 type) {
    SDL_Event event{};
    event.type = type;
    return event;
}

// A ceiling of 0 stands for no lower limit on the rate. Idle time counts from 0 when nothing has
// been noted yet, and the limit is inclusive: at exactly kIdleSeconds the lower rate already
// holds.
TEST(AmbientPaceTest, FullRateUntilIdleLongEnoughThenLowerUntilThePlayerActs) {
    AmbientPace pace;
    EXPECT_EQ(pace.Ceiling(0.0), 0);
    EXPECT_EQ(pace.Ceiling(AmbientPace::kIdleSeconds - 0.01), 0);
    EXPECT_EQ(pace.Ceiling(AmbientPace::kIdleSeconds), AmbientPace::kIdleFrameRate);
    // The touch restarts the count at 10, so the same two edges are checked again from there.
    pace.Note(EventOf(SDL_FINGERDOWN), 10.0);
    EXPECT_EQ(pace.Ceiling(10.0), 0) << "the first touch";
    EXPECT_EQ(pace.Ceiling(10.0 + AmbientPace::kIdleSeconds - 0.01), 0);
    EXPECT_EQ(pace.Ceiling(10.0 + AmbientPace::kIdleSeconds), AmbientPace::kIdleFrameRate);
}

TEST(AmbientPaceTest, OnlyThePlayersInputWakesTheFullRate) {
    struct Case {
        Uint32 Type;
        bool Counts;
    };
    for (const Case c :
         {Case{SDL_MOUSEMOTION, true}, Case{SDL_MOUSEBUTTONDOWN, true},
          Case{SDL_MOUSEBUTTONUP, true}, Case{SDL_MOUSEWHEEL, true}, Case{SDL_FINGERDOWN, true},
          Case{SDL_FINGERMOTION, true}, Case{SDL_FINGERUP, true}, Case{SDL_MULTIGESTURE, true},
          Case{SDL_KEYDOWN, true}, Case{SDL_KEYUP, true}, Case{SDL_TEXTINPUT, true},
          Case{SDL_WINDOWEVENT, false}, Case{SDL_QUIT, false}, Case{SDL_USEREVENT, false}}) {
        // A new pace for each type, so that an event which counts cannot hide a later one that
        // should not.
        AmbientPace pace;
        pace.Note(EventOf(c.Type), 5.0);
        // The question comes one second before the limit as counted from the event at 5. If the
        // event counted, the idle time is kIdleSeconds - 1 and the rate is full; if not, it is
        // kIdleSeconds + 4, counted from 0, and the rate is lower.
        EXPECT_EQ(pace.Ceiling(5.0 + AmbientPace::kIdleSeconds - 1.0),
                  c.Counts ? 0 : AmbientPace::kIdleFrameRate)
            << "event type " << c.Type;
    }
}

}  // namespace
