// The money format ladder, short and long; values that are not numbers; the user's separator.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <limits>
#include <string>

#include "engine/core/runtime.h"
#include "engine/services/number_format.h"
#include "game/utilities/utility_calculations.h"

namespace {
using Veltra::Utilities::UtilityCalculations;

// Checks the text made from money amounts, first with the point as separator and then with others
// set through NumberFormat. The suffix is picked before rounding, so 999.99 becomes 1000 and not
// 1k. The short form turns 1260 into 1.3k and the long form into 1.26k; the long form drops to one
// decimal at 100 of a unit, as in 100.0k, yet 99999 keeps two and reads 100.00k. Negative amounts
// get no suffix, and from 1e68 an exponent is used.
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

// The sign is kept for infinity but ignored for a value that is not a number.
TEST(UtilityCalculations, InfinitiesAndNotANumberGetAShortText) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    const struct {
        double Value;
        const char* Text;
    } cases[] = {
        {inf, "\u221E"},
        {-inf, "-\u221E"},
        {std::numeric_limits<double>::quiet_NaN(), "?"},
        {-std::numeric_limits<double>::quiet_NaN(), "?"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(UtilityCalculations::FormatDoubleShort(c.Value), c.Text) << c.Value;
        EXPECT_EQ(UtilityCalculations::FormatDoubleLong(c.Value), c.Text) << c.Value;
    }
}

struct SeparatorTest : ::testing::Test {
    Engine::Runtime runtime;
    // The override belongs to the process, not to the fixture, so leaving it set would change the
    // texts in later tests.
    ~SeparatorTest() override { Engine::NumberFormat::OverrideDecimalSeparator(std::nullopt); }
};

TEST_F(SeparatorTest, NumbersTakeTheUsersSeparatorAndOtherTextKeepsThePoint) {
    Engine::NumberFormat::OverrideDecimalSeparator(",");
    const struct {
        double Value;
        const char* Short;
        const char* Long;
    } cases[] = {
        {1260.0, "1,3k", "1,26k"}, {100000.0, "100k", "100,0k"}, {2.5e6, "2,5m", "2,50m"},
        {1e63, "1vg", "1,00vg"},   {999.4, "999", "999"},        {1e68, "1E+68", "1E+68"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(UtilityCalculations::FormatDoubleShort(c.Value), c.Short) << c.Value;
        EXPECT_EQ(UtilityCalculations::FormatDoubleLong(c.Value), c.Long) << c.Value;
    }
    // The process's own number format is untouched: text that is read back keeps its point.
    char buffer[16];
    // snprintf follows the C locale, so a point here proves that the override did not go through
    // setlocale.
    std::snprintf(buffer, sizeof buffer, "%.1f", 2.5);
    EXPECT_STREQ(buffer, "2.5");
    EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");

    // A separator of more than one byte is kept whole.
    Engine::NumberFormat::OverrideDecimalSeparator("\u066B");
    // This separator takes two bytes in UTF-8, so code that kept a single char would cut it in
    // half.
    EXPECT_EQ(UtilityCalculations::FormatDoubleLong(1260.0), "1\u066B26k");
}

TEST_F(SeparatorTest, AnUnknownOrPlainLocaleGivesThePoint) {
    EXPECT_EQ(Engine::NumberFormat::DecimalSeparatorOf("C"), ".");
    EXPECT_EQ(Engine::NumberFormat::DecimalSeparatorOf("no_SUCH.locale"), ".");
    // Copied into a string because a later setlocale call may overwrite the buffer it returned.
    // Passing null queries the locale without changing it.
    const std::string before = std::setlocale(LC_ALL, nullptr);
    Engine::NumberFormat::DecimalSeparator();
    EXPECT_EQ(std::setlocale(LC_ALL, nullptr), before);
}

}  // namespace
