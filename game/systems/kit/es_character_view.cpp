// View states, the gameplay animations and the aiming of the two body parts.
#include "game/systems/kit/es_character_view.h"

#include <memory>

#include <glm/geometric.hpp>

#include "engine/animation/animation_clip.h"
#include "engine/animation/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/core/vector_math.h"
#include "engine/physics/rigidbody.h"
#include "engine/reactive/timers.h"
#include "framework/core/ecs/entity.h"
#include "game/app_core/events.h"
#include "game/components/kit/character_components.h"
#include "game/components/kit/shooting_components.h"

namespace Veltra::Systems {

using Components::CCharacterView;
using Components::CharacterViewStates;
using Components::CShootingTarget;
using Components::CTargeting;
namespace VM = Engine::VectorMath;

// Drives a character's animation and aiming from its view state. Each change of state empties the
// bag of per-state subscriptions before the new state fills it, so nothing of the old one keeps
// running. In gameplay, frame steps carry the rigidbody's velocity into CurrentVelocity, and from
// there into IsRunning and the speed parameter; with a gun, a late update step also turns the two
// body parts. A shared GameplayState links these callbacks: aiming sets ReverseBottom, and the
// speed step reads it to play the run backwards.
int ESCharacterView::SPEED = Engine::Animator::StringToHash("speed");

namespace {

void CrossFade(const CCharacterView& view, const char* state, float seconds) {
    if (view.Anim != nullptr) {
        view.Anim->CrossFadeInFixedTime(state, seconds);
    }
}

const char* MoveAnimation(const CCharacterView& view, bool running) {
    if (view.WithGun) {
        return running ? "Rifle Run" : "Rifle Idle";
    }
    return running ? "Running" : "Breathing Idle";
}

// The part turns about the vertical to face along -backwards (the part directions point
// backwards); its tilt about the other axes stays as it was.
void TurnPart(Engine::Transform* part, glm::vec3 backwards) {
    if (part == nullptr) {
        return;
    }
    const glm::quat rotation = part->Rotation();
    const float yaw = VM::YawDegreesOf(rotation * glm::vec3(0.0f, 0.0f, 1.0f), 0.0f);
    const float wanted = VM::YawDegreesOf(-backwards, yaw);
    if (wanted == yaw) {
        return;
    }
    const glm::vec3 up{0.0f, 1.0f, 0.0f};
    // The rotation is yaw times tilt, so taking the yaw off on the left leaves the tilt alone. A
    // part at yaw 30 leaning 10 degrees forward and turned to 90 still leans 10 degrees forward,
    // now along its new heading.
    const glm::quat tilt = glm::inverse(glm::angleAxis(glm::radians(yaw), up)) * rotation;
    part->SetRotation(glm::angleAxis(glm::radians(wanted), up) * tilt);
}

// Made anew on each entry into gameplay and held by the callbacks of that state, so it lives as
// long as they do. ReverseBottom stays false for a character without a gun, since Aim is not
// subscribed for it.
struct GameplayState {
    Engine::ObservableValue<bool> IsRunning{false};
    bool ReverseBottom = false;
};

void Aim(CCharacterView& view, GameplayState& state) {
    state.ReverseBottom = false;
    const bool running = state.IsRunning.Value();
    const float a = running ? view.AdditionalRunAimAngle : view.AdditionalIdleAimAngle;
    const Engine::Transform* target = view.AimTargetT.Get();
    if (target == nullptr) {
        // Standing without a target changes neither goal, so the parts finish their last turn and
        // stay there.
        if (running) {
            view.TargetUpperPartDir =
                VM::RotateAboutY(-view.CurrentVelocity, view.AdditionalRunAimAngle);
            view.TargetBottomPartDir = -view.CurrentVelocity;
        }
    } else {
        const glm::vec3 upper = view.UpperBodyTransform != nullptr
                                    ? view.UpperBodyTransform->Position()
                                    : view.GetTransform().Position();
        // Negated because part directions point backwards: with the upper body at the origin and
        // the target at (0, 0, 5), this is (0, 0, -5) before the extra aim angle is applied.
        view.TargetUpperPartDir = VM::RotateAboutY(-(target->Position() - upper), a);
        if (running) {
            view.TargetBottomPartDir = -view.CurrentVelocity;
            // Both vectors point backwards, so their angle is also the one between aim and motion.
            // Running along +z while aiming along -z gives 180: the legs then face -z and the run
            // plays in reverse. At exactly 90 the legs still face the motion.
            if (VM::Angle(view.TargetUpperPartDir, view.TargetBottomPartDir) > 90.0f) {
                state.ReverseBottom = true;
            }
        } else {
            view.TargetBottomPartDir = view.TargetUpperPartDir;
        }
    }
    const auto dt = static_cast<float>(Engine::Time::DeltaTime());
    view.CurrentUpperPartDir = VM::RotateTowards(view.CurrentUpperPartDir, view.TargetUpperPartDir,
                                                 dt * view.TargetingRotationSpeed, 1.0f);
    const glm::vec3 bottomGoal =
        state.ReverseBottom ? -view.TargetBottomPartDir : view.TargetBottomPartDir;
    // The legs get twice the upper body's step, so they catch up with a new goal sooner.
    view.CurrentBottomPartDir = VM::RotateTowards(view.CurrentBottomPartDir, bottomGoal,
                                                  dt * view.TargetingRotationSpeed * 2.0f, 2.0f);
    // Bottom first: should the upper part be its child, turning the legs last would drag the upper
    // part off its aim.
    TurnPart(view.BottomBodyTransform, view.CurrentBottomPartDir);
    TurnPart(view.UpperBodyTransform, view.CurrentUpperPartDir);
}

}  // namespace

void ESCharacterView::Declare(Brimlet::Core::ECS::SystemDeclarations& d) {
    d.OnEntitiesWithComponents<CCharacterView>();
}

void ESCharacterView::OnEntityRegistered(Brimlet::Core::ECS::Entity& entity) {
    CCharacterView& view = *entity.EComponent<CCharacterView>();
    // The state callbacks capture the view by reference, so they are dropped together with the
    // entity's other subscriptions.
    AddToEntityDisposable(entity, Engine::Subscription::FromAction(
                                      [&view] { view.CurrentStateDisposables.Clear(); }));

    // Remembers the last clip reported, so that a blend lasting many frames is announced once. The
    // same clip is announced again only after a different one has come between.
    auto lastReported = std::make_shared<const Engine::AnimationClip*>(nullptr);
    AddToEntityDisposable(
        entity, Engine::EveryFrame().Subscribe([&view, lastReported](const int64_t&) {
            if (view.Anim == nullptr || !view.Anim->IsInTransition(0)) {
                return;
            }
            const auto next = view.Anim->GetNextAnimatorClipInfo(0);
            if (next.empty() || next[0].Clip == nullptr || next[0].Clip == *lastReported) {
                return;
            }
            *lastReported = next[0].Clip;
            view.AnimatorTransition.Execute(next[0].Clip);
        }));

    // Setting the state it already has does not restart it. The bag is cleared before Activate
    // because Activate fills that same bag.
    AddToEntityDisposable(entity, view.CurrentState.AsObservable().DistinctUntilChanged().Subscribe(
                                      [this, &entity, &view](const CharacterViewStates& state) {
                                          view.CurrentStateDisposables.Clear();
                                          Activate(entity, view, state);
                                      }));

    // Outlives the entity, as the round may start after it is gone: the reference tells.
    Engine::Ref<CCharacterView> ref(&view);
    // Taken once per registration: later round starts leave the state alone.
    LifetimeDisposables.Add(AppCore::Events::RoundStarted().AsObservable().First().Subscribe(
        [ref](const Engine::Unit&) {
            if (CCharacterView* v = ref.Get()) {
                v->CurrentState.SetValue(CharacterViewStates::Gameplay);
            }
        }));
}

void ESCharacterView::Activate(Brimlet::Core::ECS::Entity& entity, CCharacterView& view,
                               CharacterViewStates state) {
    switch (state) {
        // Apart from Gameplay, the states add nothing to the bag, so a character that is dead or
        // dancing no longer aims or updates its speed.
        case CharacterViewStates::Showcase:
            CrossFade(view, view.WithGun ? "Rifle Idle" : "Breathing Idle", 0.1f);
            break;
        case CharacterViewStates::Gameplay:
            StartGameplay(entity, view);
            break;
        case CharacterViewStates::Dead:
            CrossFade(view, "Sweep Fall", 0.1f);
            break;
        case CharacterViewStates::Disappointed:
            CrossFade(view, "Rejected", 0.1f);
            break;
        case CharacterViewStates::Dance: {
            static const char* const kDances[] = {"Chicken Dance", "Ymca Dance", "Samba Dancing"};
            // The bounds must follow the list of names: an index outside 0 to 2 would read past
            // the table.
            CrossFade(view, kDances[Engine::Random::Range(0, 3)], 0.1f);
            break;
        }
    }
}

void ESCharacterView::StartGameplay(Brimlet::Core::ECS::Entity& entity, CCharacterView& view) {
    Engine::SubscriptionBag& bag = view.CurrentStateDisposables;
    auto state = std::make_shared<GameplayState>();

    if (auto* rb = view.GetComponent<Engine::Rigidbody>()) {
        bag.Add(Engine::EveryFrame().Subscribe([&view, rb](const int64_t&) {
            const glm::vec3 v = rb->Velocity();
            // Vertical speed is dropped, so falling does not count as running.
            view.CurrentVelocity = {v.x, 0.0f, v.z};
        }));
    }
    bag.Add(Engine::EveryFrame().Subscribe([&view, state](const int64_t&) {
        const float speed = glm::length(view.CurrentVelocity);
        state->IsRunning.SetValue(speed >= view.RunThreshold);
        if (view.Anim == nullptr) {
            return;
        }
        if (state->IsRunning.Value()) {
            // Matches the stride to the ground speed: moving at 6 with a standard velocity of 4
            // plays at 1.5, or at -1.5 with the legs reversed. The standard velocity must not be
            // zero.
            const float rate = speed / view.StandardRunAnimationVelocity;
            view.Anim->SetFloat(SPEED, state->ReverseBottom ? -rate : rate);
        } else {
            view.Anim->SetFloat(SPEED, 1.0f);
        }
    }));
    // IsRunning is set every frame; filtering repeats keeps the cross-fade from starting over each
    // time.
    bag.Add(state->IsRunning.AsObservable().DistinctUntilChanged().Subscribe(
        [&view](const bool& running) { CrossFade(view, MoveAnimation(view, running), 0.2f); }));

    bag.Add(view.PlayHitReaction.Subscribe([&view, state] {
        // Back to running or standing shortly before the reaction's clip ends.
        view.CurrentStateDisposables.Add(view.AnimatorTransition.AsObservable().First().Subscribe(
            [&view, state](const Engine::AnimationClip* const& clip) {
                // The clip is learned from the transition itself, as only the state's name is
                // known beforehand. A length of 1.2 starts the way back after 1.0; a clip shorter
                // than 0.2, or none, starts it with no delay. Running or standing is decided when
                // the timer fires, not when the hit lands.
                const double length = clip != nullptr ? clip->Length : 0.0;
                view.CurrentStateDisposables.Add(
                    Engine::Timer(std::max(length - 0.2, 0.0)).Subscribe([&view, state] {
                        CrossFade(view, MoveAnimation(view, state->IsRunning.Value()), 0.2f);
                    }));
            }));
        const char* reaction = !view.WithGun              ? "Hit On Side Of Body"
                               : state->IsRunning.Value() ? "Hit Reaction Run"
                                                          : "Hit Reaction Idle";
        // Started after the listener above is in place, so that the transition it causes is the
        // one the listener picks up.
        CrossFade(view, reaction, 0.1f);
    }));

    if (!view.WithGun) {
        return;
    }
    // Goals and current directions all start from the way the character faces, so aiming does not
    // begin by turning from directions left by an earlier gameplay state.
    const glm::vec3 back = -view.GetTransform().TransformDirection({0.0f, 0.0f, 1.0f});
    view.TargetBottomPartDir = view.TargetUpperPartDir = back;
    view.CurrentBottomPartDir = view.CurrentUpperPartDir = back;
    if (auto* targeting = entity.EComponent<CTargeting>()) {
        bag.Add(
            targeting->CurrentTarget.Subscribe([&view](const Engine::Ref<CShootingTarget>& target) {
                CShootingTarget* t = target.Get();
                // Losing the target empties the reference, which sends Aim to its branch without a
                // target.
                view.AimTargetT = t != nullptr ? &t->GetTransform() : nullptr;
            }));
    }
    // Run in the late update so that aiming follows the frame's ordinary updates.
    bag.Add(Engine::EveryFrame(Engine::LoopTiming::LateUpdate)
                .Subscribe([&view, state](const int64_t&) { Aim(view, *state); }));
}

}  // namespace Veltra::Systems
