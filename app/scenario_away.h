// The scenario's time away: moving the stored time of the last save, so that a restarted game
// sees that much time gone by.
#pragma once

namespace Veltra::App {

// Adds `seconds` to the stored "LastSeenUtc" and makes it durable; a negative amount is time
// gone back. False (with a message) when no usable time is stored.
bool MoveStoredLastSeen(double seconds);

}  // namespace Veltra::App
