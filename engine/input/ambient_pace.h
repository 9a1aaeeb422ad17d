// The frame rate while nobody touches the screen: after a few seconds without a touch, a click,
// a key or the wheel, what moves on its own (carts, coins, a pulsing hint) is shown at a lower
// rate; the first touch brings the full rate back. Motion is timed on game time either way, so
// only its smoothness differs.
#pragma once

union SDL_Event;

namespace Engine {

class AmbientPace {
public:
    static constexpr double kIdleSeconds = 3.0;
    static constexpr int kIdleFrameRate = 30;

    // `now`: real seconds on the runtime's clock. Only the player's own input counts.
    void Note(const SDL_Event& event, double now);
    // The frame-rate ceiling at `now`: kIdleFrameRate once idle, else 0 (none).
    int Ceiling(double now) const;

private:
    double _lastInput = 0.0;  // a run starts as if just touched
};

}  // namespace Engine
