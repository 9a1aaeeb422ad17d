// The suffix ladder: k, m, b, tr ... vg, then scientific notation.
#include "game/utilities/utility_calculations.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <string>

#include "engine/services/number_format.h"

namespace Veltra::Utilities {
namespace {

// Suffixes of 10^3, 10^6, ..., 10^63 ("qa" serves for both 10^15 and 10^45).
constexpr std::array<const char*, 21> kSuffixes = {"k",  "m",  "b",  "tr", "qa", "qu", "sk",
                                                   "sp", "ot", "nn", "dc", "ud", "dd", "td",
                                                   "qa", "qi", "sx", "sd", "od", "nv", "vg"};

// 10^p as the nearest double, exactly as a decimal literal would give it.
double PowerOfTen(int p) {
    static const std::array<double, 70> table = [] {
        std::array<double, 70> t{};
        for (int i = 0; i < 70; ++i) {
            t[static_cast<size_t>(i)] = std::stod("1e" + std::to_string(i));
        }
        return t;
    }();
    return table[static_cast<size_t>(p)];
}

std::string Fixed(double value, int decimals) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    std::string text = buffer;
    if (text == "-0") {
        text = "0";
    }
    return text;
}

// "0.#": one decimal, dropped when it is zero.
std::string OptionalDecimal(double value) {
    std::string text = Fixed(value, 1);
    if (text.size() >= 2 && text.compare(text.size() - 2, 2, ".0") == 0) {
        text.resize(text.size() - 2);
    }
    return text;
}

// "0E+0": one mantissa digit, a signed exponent.
std::string Scientific(double value) {
    int exponent = static_cast<int>(std::floor(std::log10(value)));
    double mantissa = std::round(value / std::pow(10.0, exponent));
    if (mantissa >= 10.0) {
        mantissa /= 10.0;
        ++exponent;
    }
    return Fixed(mantissa, 0) + "E" + (exponent < 0 ? "-" : "+") +
           std::to_string(std::abs(exponent));
}

std::string Format(double value, bool longForm) {
    if (value >= PowerOfTen(68)) {
        return Scientific(value);
    }
    if (value >= PowerOfTen(63)) {
        const double scaled = value / PowerOfTen(63);
        return (longForm ? Fixed(scaled, 2) : OptionalDecimal(scaled)) + "vg";
    }
    for (int p = 60; p >= 3; p -= 3) {
        const char* suffix = kSuffixes[static_cast<size_t>(p / 3 - 1)];
        const double scaled = value / PowerOfTen(p);
        if (value >= PowerOfTen(p + 2)) {
            return (longForm ? Fixed(scaled, 1) : Fixed(scaled, 0)) + suffix;
        }
        if (value >= PowerOfTen(p)) {
            return (longForm ? Fixed(scaled, 2) : OptionalDecimal(scaled)) + suffix;
        }
    }
    return Fixed(value, 0);
}

// Infinities and NaN have no place on the ladder; the digits are written with the C locale's
// point, then given the user's separator.
std::string Display(double value, bool longForm) {
    if (std::isnan(value)) {
        return "?";
    }
    if (std::isinf(value)) {
        return value > 0.0 ? "\u221E" : "-\u221E";
    }
    std::string text = Format(value, longForm);
    if (const size_t point = text.find('.'); point != std::string::npos) {
        text.replace(point, 1, Engine::NumberFormat::DecimalSeparator());
    }
    return text;
}

}  // namespace

std::string UtilityCalculations::FormatDoubleShort(double value) {
    return Display(value, false);
}

std::string UtilityCalculations::FormatDoubleLong(double value) {
    return Display(value, true);
}

}  // namespace Veltra::Utilities
