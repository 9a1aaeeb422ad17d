// The browser build's floating-point text against the desktop's standard library, which the
// saved games were written with.
#include "web/include/veltra_float_text.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

using VeltraFloatText::Style;

// Checks the browser's number text against std::to_chars and std::from_chars, character for
// character, so text written by one build reads the same in the other. Desktop and Web turn one
// value and style into strings by the two routes, and the tests compare them over a list of
// awkward values and over random bit patterns. Reading is checked apart: the same text goes
// through both parsers, which must agree on error, stopping place and value. A last test joins the
// two halves by writing a value and reading it back.
template <typename T>
std::string Desktop(T value, Style style) {
    // Fixed style needs the room: the lowest double takes 310 characters and 5e-324 takes 326.
    char text[400];
    std::to_chars_result r{};
    // The overload without a format picks the shorter of fixed and scientific, so 100.0 gives
    // "100" and 1e21 gives "1e+21". Passing a format would take that choice away.
    if (style == Style::Plain) {
        r = std::to_chars(text, text + sizeof text, value);
    } else {
        r = std::to_chars(
            text, text + sizeof text, value,
            style == Style::Fixed ? std::chars_format::fixed : std::chars_format::scientific);
    }
    return std::string(text, r.ptr);
}

template <typename T>
std::string Web(T value, Style style) {
    char text[400];
    const auto r = VeltraFloatText::Shortest(text, text + sizeof text, value, style);
    EXPECT_EQ(r.ec, std::errc());
    // The text has no terminating zero, so its end comes from the returned pointer.
    return std::string(text, r.ptr);
}

// NaN is left out because the round trip test compares with ==, which NaN fails even against
// itself. Some literals cannot be held exactly: 9007199254740993 is 2^53 + 1 and is stored as
// 9007199254740992.
std::vector<double> AwkwardDoubles() {
    using L = std::numeric_limits<double>;
    return {0.0,
            -0.0,
            1.0,
            0.1,
            0.3,
            1.0 / 3.0,
            2.5,
            100.0,
            1e15,
            1e16,
            1e17,
            1e21,
            1e22,
            1e23,
            123456789012345678.0,
            9007199254740993.0,
            5e-324,
            L::denorm_min(),
            L::min(),
            L::max(),
            L::lowest(),
            L::epsilon(),
            1e-5,
            1.5e-7,
            0.000123,
            1234.5678,
            -98765.4321,
            299792458.0,
            1.7e308,
            2.2250738585072009e-308,
            4.35,
            0.1 + 0.2,
            1712345678.123,
            1712345678.0,
            60.0,
            1.0 / 60.0,
            L::infinity(),
            -L::infinity()};
}

std::vector<float> AwkwardFloats() {
    using L = std::numeric_limits<float>;
    return {0.0f,     -0.0f,           1.0f,   0.1f, 1.0f / 3.0f, 16777217.0f, 3.4e38f,    L::max(),
            L::min(), L::denorm_min(), 1e-10f, 0.5f, 2.75f,       123.456f,    -7.125e-3f, 1e7f,
            1e8f,     33554432.0f};
}

TEST(FloatText, ShortestTextOfAwkwardValuesIsTheDesktopsInEveryStyle) {
    for (Style style : {Style::Plain, Style::Fixed, Style::Scientific}) {
        for (double v : AwkwardDoubles()) {
            EXPECT_EQ(Web(v, style), Desktop(v, style)) << "double " << Desktop(v, Style::Plain);
        }
        for (float v : AwkwardFloats()) {
            EXPECT_EQ(Web(v, style), Desktop(v, style)) << "float " << Desktop(v, Style::Plain);
        }
    }
}

TEST(FloatText, ShortestTextOfRandomBitPatternsIsTheDesktops) {
    // A fixed seed makes each run test the same patterns, so a failure can be repeated.
    std::mt19937_64 random(20270104);
    for (int i = 0; i < 20000; ++i) {
        const uint64_t bits = random();
        double d = 0.0;
        // Copying the bits reaches subnormals, infinities and extreme exponents that a uniform
        // distribution over values would hardly produce.
        std::memcpy(&d, &bits, sizeof d);
        const auto bits32 = static_cast<uint32_t>(bits >> 17);
        float f = 0.0f;
        std::memcpy(&f, &bits32, sizeof f);
        // The styles take turns: i = 0 is Plain, 1 is Fixed, 2 is Scientific, 3 is Plain again.
        const Style style =
            i % 3 == 0 ? Style::Plain : (i % 3 == 1 ? Style::Fixed : Style::Scientific);
        if (!std::isnan(d)) {
            // ASSERT ends the test at the first mismatch, where EXPECT could print thousands.
            ASSERT_EQ(Web(d, style), Desktop(d, style));
        }
        if (!std::isnan(f)) {
            ASSERT_EQ(Web(f, style), Desktop(f, style));
        }
    }
}

TEST(FloatText, GeneralAtAPrecisionIsTheDesktops) {
    // The precision counts significant digits and also steers the layout: 1234.5678 is "1.23e+03"
    // at 3 and "1234.568" at 7.
    for (int precision : {1, 3, 7, 17}) {
        for (double v : AwkwardDoubles()) {
            char desktop[400];
            char web[400];
            const auto d = std::to_chars(desktop, desktop + sizeof desktop, v,
                                         std::chars_format::general, precision);
            const auto w = VeltraFloatText::General(web, web + sizeof web, v, precision);
            EXPECT_EQ(std::string(web, w.ptr), std::string(desktop, d.ptr))
                << "precision " << precision;
        }
    }
}

TEST(FloatText, TooSmallABufferIsRefused) {
    char text[4];
    // "1234.5" needs six characters and the buffer has four. As with std::to_chars, the pointer
    // must then be the end of the buffer.
    const auto r = VeltraFloatText::Shortest(text, text + sizeof text, 1234.5, Style::Plain);
    EXPECT_EQ(r.ec, std::errc::value_too_large);
    EXPECT_EQ(r.ptr, text + sizeof text);
}

// Reading `text` stops at the same place, fails the same way and gives the same value as the
// desktop's from_chars; a failed read leaves the value alone.
template <typename T>
void ExpectReadAsDesktop(const std::string& text) {
    const char* first = text.data();
    const char* last = first + text.size();
    // Both start at -1, a value none of the inputs spells, so a parser that writes on failure is
    // noticed.
    T desktop = -1;
    T web = -1;
    const auto d = std::from_chars(first, last, desktop);
    const auto w = VeltraFloatText::Parse(first, last, web);
    const std::string what = std::string(sizeof(T) == 4 ? "float" : "double") + " '" + text + "'";
    EXPECT_EQ(w.ec, d.ec) << what;
    EXPECT_EQ(w.ptr - first, d.ptr - first) << what;
    if (d.ec == std::errc() && !std::isnan(desktop)) {
        EXPECT_EQ(web, desktop) << what;
        // -0 and 0 compare equal, so the sign of "-0" needs its own check.
        EXPECT_EQ(std::signbit(web), std::signbit(desktop)) << what;
    } else if (d.ec != std::errc()) {
        EXPECT_EQ(web, T(-1)) << what << " changed the value on failure";
    }
}

TEST(FloatText, ReadingStopsAndFailsWhereTheDesktopDoes) {
    // The list mixes partial reads ("1e" stops after the 1, "0x10" after the 0), refusals ("+1", "
    // 1") and range limits. "3.5e38" fits a double but not a float, which is why each text is read
    // as both.
    const std::vector<std::string> inputs = {
        "0",
        "-0",
        "1.5",
        "1e10",
        "1E-3",
        ".5",
        "5.",
        "-.25e2",
        "1e",
        "1e+",
        "1.5x",
        "+1",
        " 1",
        "0x10",
        "-",
        ".",
        "",
        "e5",
        "inf",
        "-Infinity",
        "nan",
        "NaN(12)",
        "infx",
        "1e400",
        "-1e400",
        "1e-400",
        "4.9e-324",
        "2.4703282292062328e-324",
        "0.000",
        "00012",
        "179769313486231580793728971405303415079934132710037826936173778980444968292764750946649"
        "017977587207096330286416692887910946555547851940402630657488671505820681908902000708383"
        "676273854845817711531764475730270069855571366959622842914819860834936475292719074168444"
        "365510704342711559699508093042880177151.0",
        "1.7976931348623157e308",
        "3.4028235e38",
        "3.5e38",
        "1.17549435e-38",
        "1e-46"};
    for (const std::string& text : inputs) {
        ExpectReadAsDesktop<double>(text);
        ExpectReadAsDesktop<float>(text);
    }
}

TEST(FloatText, ShortestTextReadsBackToTheSameValue) {
    for (double v : AwkwardDoubles()) {
        for (Style style : {Style::Plain, Style::Fixed, Style::Scientific}) {
            const std::string text = Web(v, style);
            // A failed read would leave 0 here and show up as a mismatch for the nonzero values.
            double back = 0.0;
            VeltraFloatText::Parse(text.data(), text.data() + text.size(), back);
            EXPECT_EQ(back, v) << text;
        }
    }
}

}  // namespace
