// What kind of build this is.
#pragma once

namespace Engine {

// Development builds keep their diagnostics; the optimised release build is what players get.
constexpr bool IsDevelopmentBuild() {
#ifdef NDEBUG
    return false;
#else
    return true;
#endif
}

}  // namespace Engine
