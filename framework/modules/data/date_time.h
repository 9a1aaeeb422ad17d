// DateTime: a point in time as ticks of 100 ns since 1 January of year 1, with its kind, and
// the 64-bit binary form the settings store keeps.
#pragma once

#include <chrono>
#include <cstdint>

namespace Brimlet::Modules::Data {

enum class DateTimeKind : uint8_t { Unspecified = 0, Utc = 1, Local = 2 };

struct DateTime {
    int64_t Ticks = 0;  // wall-clock ticks in the time base of Kind
    DateTimeKind Kind = DateTimeKind::Unspecified;

    static constexpr int64_t TicksPerSecond = 10'000'000;
    static constexpr int64_t UnixEpochTicks = 621'355'968'000'000'000;  // 1970-01-01

    static DateTime FromUnixSeconds(int64_t seconds, DateTimeKind kind);
    // The current time, in UTC or in the device's local time.
    static DateTime UtcNow();
    static DateTime Now();

    DateTime ToUniversalTime() const;
    DateTime ToLocalTime() const;

    // Low 62 bits the ticks, top 2 bits the kind; local values are kept as UTC ticks.
    int64_t ToBinary() const;
    static DateTime FromBinary(int64_t data);

    friend bool operator==(const DateTime&, const DateTime&) = default;
};

}  // namespace Brimlet::Modules::Data
