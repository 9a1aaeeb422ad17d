// The money format ladder, short and long.
#include <gtest/gtest.h>

#include "game/utilities/utility_calculations.h"

namespace {
using Veltra::Utilities::UtilityCalculations;

TEST(UtilityCalculations, SuffixLadder) {
    const struct {
        double Value;
        const char* Short;
        const char* Long;
    } cases[] = {
        {999.4, "999", "999"},
        {999.99, "1000", "1000"},
        {-5000.0, "-5000", "-5000"},
        {0.0, "0", "0"},
        {1000.0, "1k", "1.00k"},
        {1260.0, "1.3k", "1.26k"},
        {99999.0, "100k", "100.00k"},
        {100000.0, "100k", "100.0k"},
        {2.5e6, "2.5m", "2.50m"},
        {1e9, "1b", "1.00b"},
        {1e15, "1qa", "1.00qa"},
        {1e45, "1qa", "1.00qa"},
        {3.2e47, "320qa", "320.0qa"},
        {1e63, "1vg", "1.00vg"},
        {4.56e66, "4560vg", "4560.00vg"},
        {1e68, "1E+68", "1E+68"},
        {2.2e70, "2E+70", "2E+70"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(UtilityCalculations::FormatDoubleShort(c.Value), c.Short) << c.Value;
        EXPECT_EQ(UtilityCalculations::FormatDoubleLong(c.Value), c.Long) << c.Value;
    }
}

}  // namespace
