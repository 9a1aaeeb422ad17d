// The one message due at a time, for this run.
#include "game/ui/hud/map_hint.h"

#include "engine/core/per_run.h"
#include "engine/core/time.h"

namespace Veltra::UI::MapHint {
namespace {

struct State {
    std::string Text;
    double Until = -1.0;
};

Engine::PerRun<State> s_state;

}  // namespace

void Flash(std::string text, double seconds) {
    State& state = s_state.Get();
    state.Text = std::move(text);
    state.Until = Engine::Time::RealtimeSinceStartup() + seconds;
}

const std::string& Current() {
    static const std::string kNone;
    const State& state = s_state.Get();
    return Engine::Time::RealtimeSinceStartup() < state.Until ? state.Text : kNone;
}

}  // namespace Veltra::UI::MapHint
