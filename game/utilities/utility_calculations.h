// UtilityCalculations: short display texts for large money amounts, with suffixes.
#pragma once

#include <string>

namespace Veltra::Utilities {

struct UtilityCalculations {
    // "1.3k", "2.5m", "100k": at most one optional decimal. Decimals follow the user's
    // separator; infinities are "∞" and "-∞", NaN is "?".
    static std::string FormatDoubleShort(double value);
    // "1.26k", "2.50m", "100.0k": fixed decimals.
    static std::string FormatDoubleLong(double value);
};

}  // namespace Veltra::Utilities
