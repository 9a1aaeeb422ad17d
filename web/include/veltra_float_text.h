// Floating-point text as std::to_chars and std::from_chars write and read it, for standard
// libraries that lack them: the shortest text that reads back to the same value, fixed or
// scientific, and printf's %g at a precision. Saved games are text, so both builds must agree
// byte for byte.
#pragma once

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <type_traits>

namespace VeltraFloatText {

struct Written {
    char* ptr;
    std::errc ec;
};

struct Read {
    const char* ptr;
    std::errc ec;
};

enum class Style { Plain, Fixed, Scientific };

// The shortest decimal digits that read back to `value` (finite, positive), and the exponent
// of the first one: value ~ 0.d1d2... * 10^(exponent + 1).
template <typename T>
inline int ShortestDigits(T value, char* digits, int& exponent) {
    constexpr int kMaxDigits = std::is_same_v<T, float> ? 9 : 17;
    char text[40];
    for (int count = 1; count <= kMaxDigits; ++count) {
        std::snprintf(text, sizeof text, "%.*e", count - 1, static_cast<double>(value));
        const bool same = std::is_same_v<T, float> ? std::strtof(text, nullptr) == value
                                                   : std::strtod(text, nullptr) == value;
        if (!same && count < kMaxDigits) {
            continue;
        }
        int n = 0;
        const char* p = text;
        for (; *p != 'e'; ++p) {
            if (*p >= '0' && *p <= '9') {
                digits[n++] = *p;
            }
        }
        exponent = std::atoi(p + 1);
        while (n > 1 && digits[n - 1] == '0') {
            --n;
        }
        return n;
    }
    return 0;
}

// Lays out digits d1..dn with the first at 10^exponent; returns the length written into out.
inline int LayFixed(const char* digits, int n, int exponent, char* out) {
    int len = 0;
    if (exponent >= n - 1) {
        std::memcpy(out, digits, static_cast<size_t>(n));
        len = n;
        for (int i = 0; i < exponent - (n - 1); ++i) {
            out[len++] = '0';
        }
    } else if (exponent >= 0) {
        std::memcpy(out, digits, static_cast<size_t>(exponent + 1));
        len = exponent + 1;
        out[len++] = '.';
        std::memcpy(out + len, digits + exponent + 1, static_cast<size_t>(n - exponent - 1));
        len += n - exponent - 1;
    } else {
        out[len++] = '0';
        out[len++] = '.';
        for (int i = 0; i < -exponent - 1; ++i) {
            out[len++] = '0';
        }
        std::memcpy(out + len, digits, static_cast<size_t>(n));
        len += n;
    }
    return len;
}

inline int LayScientific(const char* digits, int n, int exponent, char* out) {
    int len = 0;
    out[len++] = digits[0];
    if (n > 1) {
        out[len++] = '.';
        std::memcpy(out + len, digits + 1, static_cast<size_t>(n - 1));
        len += n - 1;
    }
    len += std::snprintf(out + len, 8, "e%c%02d", exponent < 0 ? '-' : '+',
                         exponent < 0 ? -exponent : exponent);
    return len;
}

inline Written Copy(char* first, char* last, const char* text, int len) {
    if (last - first < len) {
        return {last, std::errc::value_too_large};
    }
    std::memcpy(first, text, static_cast<size_t>(len));
    return {first + len, std::errc()};
}

template <typename T>
inline Written Shortest(char* first, char* last, T value, Style style) {
    char out[400];
    int len = 0;
    if (std::signbit(value)) {
        out[len++] = '-';
        value = -value;
    }
    if (std::isnan(value)) {
        std::memcpy(out + len, "nan", 3);
        return Copy(first, last, out, len + 3);
    }
    if (std::isinf(value)) {
        std::memcpy(out + len, "inf", 3);
        return Copy(first, last, out, len + 3);
    }
    if (value == 0) {
        out[len++] = '0';
        if (style == Style::Scientific) {
            std::memcpy(out + len, "e+00", 4);
            len += 4;
        }
        return Copy(first, last, out, len);
    }
    char digits[20] = {};
    int exponent = 0;
    const int n = ShortestDigits(value, digits, exponent);
    char fixed[400];
    char scientific[40];
    // A whole number longer than its digits is written exactly when fixed: of the texts
    // of that length, the exact one is nearest.
    const bool exactWhole = style != Style::Scientific && exponent >= n - 1;
    const int fixedLen =
        style == Style::Scientific
            ? 0
            : (exactWhole ? std::snprintf(fixed, sizeof fixed, "%.0f", static_cast<double>(value))
                          : LayFixed(digits, n, exponent, fixed));
    const int scientificLen =
        style == Style::Fixed ? 0 : LayScientific(digits, n, exponent, scientific);
    const bool useFixed =
        style == Style::Fixed || (style == Style::Plain && fixedLen <= scientificLen);
    std::memcpy(out + len, useFixed ? fixed : scientific,
                static_cast<size_t>(useFixed ? fixedLen : scientificLen));
    len += useFixed ? fixedLen : scientificLen;
    return Copy(first, last, out, len);
}

// printf's %g at `precision`, as std::to_chars(first, last, value, general, precision) writes.
inline Written General(char* first, char* last, double value, int precision) {
    char out[400];
    const int len = std::snprintf(out, sizeof out, "%.*g", precision, value);
    return Copy(first, last, out, len);
}

// Reads the general format: an optional minus, digits with an optional point, an optional
// exponent; or inf, infinity, nan. No leading space or plus, no hexadecimal.
template <typename T>
inline Read Parse(const char* first, const char* last, T& value) {
    const char* p = first;
    if (p != last && *p == '-') {
        ++p;
    }
    auto lowerIs = [&](const char* at, const char* word) {
        for (size_t i = 0; word[i] != '\0'; ++i) {
            if (at + i >= last || (at[i] | 0x20) != word[i]) {
                return false;
            }
        }
        return true;
    };
    const char* end = p;
    if (lowerIs(p, "infinity")) {
        end = p + 8;
    } else if (lowerIs(p, "inf")) {
        end = p + 3;
    } else if (lowerIs(p, "nan")) {
        end = p + 3;
        if (end != last && *end == '(') {
            const char* q = end + 1;
            while (q != last && (std::isalnum(static_cast<unsigned char>(*q)) || *q == '_')) {
                ++q;
            }
            if (q != last && *q == ')') {
                end = q + 1;
            }
        }
    } else {
        int mantissaDigits = 0;
        while (end != last && *end >= '0' && *end <= '9') {
            ++end;
            ++mantissaDigits;
        }
        if (end != last && *end == '.') {
            ++end;
            while (end != last && *end >= '0' && *end <= '9') {
                ++end;
                ++mantissaDigits;
            }
        }
        if (mantissaDigits == 0) {
            return {first, std::errc::invalid_argument};
        }
        if (end != last && (*end == 'e' || *end == 'E')) {
            const char* q = end + 1;
            if (q != last && (*q == '+' || *q == '-')) {
                ++q;
            }
            if (q != last && *q >= '0' && *q <= '9') {
                while (q != last && *q >= '0' && *q <= '9') {
                    ++q;
                }
                end = q;
            }
        }
    }
    // strtod needs a terminated copy; a number too long for the stack goes to the heap.
    const size_t size = static_cast<size_t>(end - first);
    char small[128];
    char* text = size < sizeof small ? small : static_cast<char*>(std::malloc(size + 1));
    if (text == nullptr) {
        return {first, std::errc::not_enough_memory};
    }
    std::memcpy(text, first, size);
    text[size] = '\0';
    errno = 0;
    const T parsed = std::is_same_v<T, float> ? std::strtof(text, nullptr)
                                              : static_cast<T>(std::strtod(text, nullptr));
    const int error = errno;
    bool nonZeroMantissa = false;
    for (size_t i = 0; i < size && text[i] != 'e' && text[i] != 'E'; ++i) {
        nonZeroMantissa = nonZeroMantissa || (text[i] >= '1' && text[i] <= '9');
    }
    if (text != small) {
        std::free(text);
    }
    if (error == ERANGE && (std::isinf(parsed) || (parsed == 0 && nonZeroMantissa))) {
        return {end, std::errc::result_out_of_range};
    }
    value = parsed;
    return {end, std::errc()};
}

}  // namespace VeltraFloatText
