// Turns SDL's mouse and touch events into Input, in screen pixels with y up.
#pragma once

union SDL_Event;

namespace Engine {

// Uses Screen for the drawable size and pixel scale. Mouse events SDL makes up from touches
// are dropped: the touches themselves arrive. True if the event was a pointer event.
bool FeedSdlEvent(const SDL_Event& event);

}  // namespace Engine
