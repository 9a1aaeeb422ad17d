// Dump member of the animators.
#pragma once

#include <nlohmann/json.hpp>

namespace Veltra::App {

// Adds "animators": one entry per animator, in creation order: `object` (its object's name),
// `state` and `nextState` (null outside a transition), `inTransition`, `normalizedTime` (of the
// current state, 0..1) and `speed` (the "speed" parameter).
void AddAnimatorsState(nlohmann::ordered_json& state);

}  // namespace Veltra::App
