// The SDL video, events and font subsystems, started by the first window and ended by the last.
#pragma once

#include <string>

namespace Engine::detail {

// False with a message in `error` when SDL cannot start. Headless selects the offscreen driver.
bool AcquireSdlVideo(bool headless, std::string* error);
void ReleaseSdlVideo();

}  // namespace Engine::detail
