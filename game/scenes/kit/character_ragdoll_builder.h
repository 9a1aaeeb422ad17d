// The ragdoll of a character drawn as the mannequin: a rigid body on each main bone of the
// animator's skeleton (pelvis, chest, head, upper and lower arms and legs), joined by cone-twist
// joints at the hips, neck, shoulders and waist and by hinges at the elbows and knees, all
// kinematic until the ragdoll takes over.
#pragma once

namespace Engine {
class Animator;
}
namespace Veltra::Components {
class CCharacterRagdoll;
}

namespace Veltra::Scenes::KitArena {

// How far below the character its bones wait while the animator is in charge. They are kept
// still there, under a root object of their own, in the rest pose their joints are made in:
// riding along with a running character cost a kinematic update of every bone in every step.
// The ragdoll system brings them to the animated pose when it takes over.
inline constexpr float kRagdollParkDepth = 50.0f;

// Builds the bones under a new root object "<name> ragdoll", in the rest pose of the animator's
// object moved down by kRagdollParkDepth, on `layer`, and fills the ragdoll's RagdollRoot, Bones
// and AllRagdollRBs. Bones whose nodes the skeleton lacks are left out; false, with an error
// naming the character, when none is built.
bool BuildCharacterRagdoll(Components::CCharacterRagdoll& ragdoll, Engine::Animator& anim,
                           int layer);

}  // namespace Veltra::Scenes::KitArena
