/*
 * Checks ContrastRatio on fixed colour pairs, from identical colours at 1 to black on white at 21,
 * and checks that swapping the two colours gives the same ratio.
 */
#include "engine/render/contrast.h"

#include <gtest/gtest.h>

namespace {
using Engine::Color;
using Engine::ContrastRatio;

TEST(ContrastRatio, MatchesTheKnownPairsEitherWayRound) {
    struct Case {
        const char* name;
        Color a;
        Color b;
        // Written to at most three decimals, which is why the comparison allows 0.001.
        double ratio;
    };
    const Case cases[] = {
        {"black on white", Color::Black(), Color::White(), 21.0},
        {"a colour on itself", Color::Hex(0x2E7D33), Color::Hex(0x2E7D33), 1.0},
        // The lightest grey that still reads as running text on white, and the next one up.
        {"#767676 on white", Color::Hex(0x767676), Color::White(), 4.542},
        {"#777777 on white", Color::Hex(0x777777), Color::White(), 4.478},
        {"red on white", Color::Hex(0xFF0000), Color::White(), 3.998},
        {"blue on black", Color::Hex(0x0000FF), Color::Black(), 2.444},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(ContrastRatio(c.a, c.b), c.ratio, 0.001);
        // Either colour may be the lighter one, so callers need not sort them.
        EXPECT_DOUBLE_EQ(ContrastRatio(c.a, c.b), ContrastRatio(c.b, c.a));
    }
}

}  // namespace
