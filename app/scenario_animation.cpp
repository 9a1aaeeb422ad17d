// The "animators" dump member.
#include "app/scenario_animation.h"

#include "engine/animation/animator.h"

namespace Veltra::App {

// Gathers the state of each animator that Animator::All() returns into one JSON array and stores
// it in the dump, replacing any earlier value under that key.
void AddAnimatorsState(nlohmann::ordered_json& state) {
    nlohmann::ordered_json animators = nlohmann::ordered_json::array();
    for (const Engine::Animator* animator : Engine::Animator::All()) {
        nlohmann::ordered_json entry;
        entry["object"] = animator->Name();
        entry["state"] = animator->CurrentStateName();
        // The next state's name is asked for only while a transition runs; otherwise the key stays
        // in the entry with null.
        entry["nextState"] = animator->IsInTransition(0)
                                 ? nlohmann::ordered_json(animator->NextStateName())
                                 : nlohmann::ordered_json(nullptr);
        entry["inTransition"] = animator->IsInTransition(0);
        entry["normalizedTime"] = animator->NormalizedTime();
        entry["speed"] = animator->Speed();
        animators.push_back(entry);
    }
    state["animators"] = animators;
}

}  // namespace Veltra::App
