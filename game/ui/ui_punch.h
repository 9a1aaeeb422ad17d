// UIPunch: a short pop of an element's scale - up, a small dip, back to rest - that draws the eye
// to a change, such as a new level.
#pragma once

#include "engine/core/object.h"
#include "framework/utilities/mb_with_log.h"

namespace Veltra::UI {

class UIPunch final : public Brimlet::Utilities::MBWithLog {
    ENGINE_TYPE(Veltra::UI::UIPunch, Brimlet::Utilities::MBWithLog)
public:
    float Duration = 0.55f;  // seconds of real time: it plays the same while the game is paused
    float Amount = 0.5f;

    // Starts the pop from rest; one already running starts over.
    void Play();
    bool Playing() const { return _playing; }
    // The scale at progress t (0..1); 1 at both ends.
    static float ScaleAt(float t, float amount);

protected:
    void Update() override;
    void OnDisable() override;

private:
    void Apply(float scale);

    bool _playing = false;
    float _elapsed = 0.0f;
};

}  // namespace Veltra::UI
