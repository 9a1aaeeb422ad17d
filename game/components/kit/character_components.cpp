// The character components' own resets and the ragdoll's body listing.
#include "game/components/kit/character_components.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/physics/rigidbody.h"

namespace Veltra::Components {

// Finds missing body references on the component's own object and puts character state back when
// components are enabled or disabled. A body assigned beforehand is kept, and only the editor
// set-up changes the body's settings; creation merely looks it up.
void CCharacterMovement::SetUpForEditor() {
    if (RB == nullptr) {
        RB = GetComponent<Engine::Rigidbody>();
    }
    if (RB != nullptr) {
        RB->SetInterpolation(Engine::RigidbodyInterpolation::Interpolate);
        RB->SetConstraints(Engine::FreezeRotation);
    }
}

void CCharacterMovement::OnComponentCreation() {
    if (RB == nullptr) {
        RB = GetComponent<Engine::Rigidbody>();
    }
}

void CCharacterFace::OnComponentEnable() {
    CurrentExpression.SetValue(FaceExpression::Idle);
}

namespace {

void CollectBodies(const Engine::Transform& t, std::vector<Engine::Ref<Engine::Rigidbody>>& out) {
    if (auto* body = t.GetGameObject().GetComponent<Engine::Rigidbody>()) {
        out.emplace_back(body);
    }
    for (int i = 0; i < t.ChildCount(); ++i) {
        CollectBodies(t.GetChild(i), out);
    }
}

}  // namespace

// Clearing first keeps a repeated call from listing bodies twice; without a root the list ends up
// empty.
void CCharacterRagdoll::ListAllRBs() {
    AllRagdollRBs.clear();
    if (RagdollRoot != nullptr) {
        CollectBodies(*RagdollRoot, AllRagdollRBs);
    }
}

// A character enabled again starts under animation, even if it was disabled as a ragdoll.
void CCharacterRagdoll::OnComponentEnable() {
    ActiveRagdoll.SetValue(false);
}

void CCharacterView::OnComponentDisable() {
    CurrentStateDisposables.Clear();
}

}  // namespace Veltra::Components
