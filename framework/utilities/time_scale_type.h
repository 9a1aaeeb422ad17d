// Time bases of the timed routines.
#pragma once

namespace Brimlet::Utilities {

enum class TimeScaleType {
    NORMAL = 0,          // scaled frame time, a step each frame
    UNSCALED = 1,        // unscaled frame time, a step each frame
    FIXED = 2,           // physics step time, a step after each physics step
    FIXED_UNSCALED = 3,  // unscaled physics step time, a step after each physics step
};

}  // namespace Brimlet::Utilities
