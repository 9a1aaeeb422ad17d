// Conversions between local and universal time, and the binary form.
#include "framework/modules/data/date_time.h"

#include <cmath>
#include <ctime>

#include "engine/core/runtime.h"

namespace Brimlet::Modules::Data {
namespace {

constexpr uint64_t kTicksMask = 0x3FFF'FFFF'FFFF'FFFFULL;

// Seconds east of UTC of local time at the instant `utcSeconds`.
int64_t LocalOffsetAt(int64_t utcSeconds) {
    const std::time_t t = static_cast<std::time_t>(utcSeconds);
    std::tm local{};
    localtime_r(&t, &local);
    return local.tm_gmtoff;
}

int64_t FloorDiv(int64_t a, int64_t b) {
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

}  // namespace

DateTime DateTime::FromUnixSeconds(int64_t seconds, DateTimeKind kind) {
    return {UnixEpochTicks + seconds * TicksPerSecond, kind};
}

DateTime DateTime::UtcNow() {
    // The runtime's clock, so that tests and simulated runs can move it.
    Engine::Runtime* runtime = Engine::Runtime::TryCurrent();
    const double seconds =
        runtime != nullptr ? runtime->GetClock().UtcSeconds() : Engine::SystemClock().UtcSeconds();
    const auto ticks = static_cast<int64_t>(std::floor(seconds * TicksPerSecond));
    return {UnixEpochTicks + ticks, DateTimeKind::Utc};
}

DateTime DateTime::Now() {
    return UtcNow().ToLocalTime();
}

DateTime DateTime::ToUniversalTime() const {
    if (Kind != DateTimeKind::Local) {
        return {Ticks, DateTimeKind::Utc};
    }
    // The offset depends on the instant, which depends on the offset: two rounds settle it.
    const int64_t wallSeconds = FloorDiv(Ticks - UnixEpochTicks, TicksPerSecond);
    int64_t offset = LocalOffsetAt(wallSeconds);
    offset = LocalOffsetAt(wallSeconds - offset);
    return {Ticks - offset * TicksPerSecond, DateTimeKind::Utc};
}

DateTime DateTime::ToLocalTime() const {
    if (Kind == DateTimeKind::Local) {
        return *this;
    }
    const int64_t utcSeconds = FloorDiv(Ticks - UnixEpochTicks, TicksPerSecond);
    return {Ticks + LocalOffsetAt(utcSeconds) * TicksPerSecond, DateTimeKind::Local};
}

int64_t DateTime::ToBinary() const {
    const int64_t ticks = Kind == DateTimeKind::Local ? ToUniversalTime().Ticks : Ticks;
    const uint64_t bits =
        (static_cast<uint64_t>(ticks) & kTicksMask) | (static_cast<uint64_t>(Kind) << 62);
    return static_cast<int64_t>(bits);
}

DateTime DateTime::FromBinary(int64_t data) {
    const auto bits = static_cast<uint64_t>(data);
    // Both upper kind values mean local time (the higher one marks an ambiguous hour).
    const auto kind =
        (bits >> 62) >= 2 ? DateTimeKind::Local : static_cast<DateTimeKind>(bits >> 62);
    const auto ticks = static_cast<int64_t>(bits & kTicksMask);
    if (kind == DateTimeKind::Local) {
        return DateTime{ticks, DateTimeKind::Utc}.ToLocalTime();
    }
    return {ticks, kind};
}

}  // namespace Brimlet::Modules::Data
