// The project's own character: a jointed mannequin made from tapered tubes, its twelve clips and
// its four face pictures, all made from code (no outside model enters the tree).
#pragma once

#include <string>

#include "engine/animation/skinned_model.h"
#include "engine/render/image.h"

namespace Veltra::Tools {

enum class MannequinDetail {
    Full,   // the character itself, about 2,000 vertices
    Crowd,  // the same figure at about 500 vertices, for baked crowds
};

// The same detail always gives the same model: 15 joints and every clip of MannequinClipNames.
Engine::SkinnedModel MakeMannequin(MannequinDetail detail);

// The clips, in the order the model holds them.
inline constexpr const char* kMannequinClips[] = {
    "Rifle Idle",    "Breathing Idle",   "Sweep Fall",        "Rejected",
    "Chicken Dance", "Ymca Dance",       "Samba Dancing",     "Rifle Run",
    "Running",       "Hit Reaction Run", "Hit Reaction Idle", "Hit On Side Of Body"};

// Face pictures by expression: "idle", "aggressive", "scared", "dead".
inline constexpr const char* kFaceNames[] = {"idle", "aggressive", "scared", "dead"};
Engine::Image MakeFace(int expression, int size = 64);

}  // namespace Veltra::Tools
