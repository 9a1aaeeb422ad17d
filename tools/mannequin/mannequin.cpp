// Mannequin geometry (tapered tubes, a sphere, boxes), its skin, its clips as keyed curves, and
// its face pictures.
#include "tools/mannequin/mannequin.h"

#include <array>
#include <cmath>
#include <functional>
#include <numbers>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

namespace Veltra::Tools {
namespace {
using namespace Engine;

// Builds a skinned figure entirely from code. MakeMannequin makes the skeleton from the joint
// table, samples each clip's pose function into keys, and has BuildMesh assemble the body with
// Builder, which appends vertices and triangles to one mesh. The Joint enum ties these together:
// its values index the joint table, the vertex bindings, the pose angles and the clip channels.
// The level of detail changes only the mesh and the model's name, so both variants share the same
// skeleton and clips. MakeFace stands apart and paints its pictures pixel by pixel.
constexpr float kPi = std::numbers::pi_v<float>;

// The values are used as array indices, so a joint added here needs its row in kJoints at the same
// position. kJointCount must stay last, since it sizes the arrays.
enum Joint {
    Hips,
    Spine,
    Chest,
    Neck,
    Head,
    UpperArmL,
    LowerArmL,
    UpperArmR,
    LowerArmR,
    UpperLegL,
    LowerLegL,
    FootL,
    UpperLegR,
    LowerLegR,
    FootR,
    kJointCount
};

struct JointDef {
    const char* Name;
    int Parent;
    glm::vec3 Global;  // position at rest
};

// Rows follow the enum's order, and each parent comes before its children. Positions are in model
// space: the soles of the shoes end up at y = 0 and left is +x.
constexpr std::array<JointDef, kJointCount> kJoints = {{
    {"Hips", -1, {0.0f, 1.0f, 0.0f}},
    {"Spine", Hips, {0.0f, 1.12f, 0.0f}},
    {"Chest", Spine, {0.0f, 1.32f, 0.0f}},
    {"Neck", Chest, {0.0f, 1.5f, 0.0f}},
    {"Head", Neck, {0.0f, 1.6f, 0.0f}},
    {"UpperArm.L", Chest, {0.22f, 1.46f, 0.0f}},
    {"LowerArm.L", UpperArmL, {0.22f, 1.18f, 0.0f}},
    {"UpperArm.R", Chest, {-0.22f, 1.46f, 0.0f}},
    {"LowerArm.R", UpperArmR, {-0.22f, 1.18f, 0.0f}},
    {"UpperLeg.L", Hips, {0.1f, 0.95f, 0.0f}},
    {"LowerLeg.L", UpperLegL, {0.1f, 0.53f, 0.0f}},
    {"Foot.L", LowerLegL, {0.1f, 0.1f, 0.0f}},
    {"UpperLeg.R", Hips, {-0.1f, 0.95f, 0.0f}},
    {"LowerLeg.R", UpperLegR, {-0.1f, 0.53f, 0.0f}},
    {"Foot.R", LowerLegR, {-0.1f, 0.1f, 0.0f}},
}};

const glm::vec4 kShirt{0.16f, 0.42f, 0.78f, 1.0f};
const glm::vec4 kSkin{0.93f, 0.76f, 0.6f, 1.0f};
const glm::vec4 kTrousers{0.22f, 0.24f, 0.3f, 1.0f};
const glm::vec4 kShoes{0.08f, 0.08f, 0.09f, 1.0f};

// Two joints and the share of the second.
struct Binding {
    int A;
    int B;
    float ToB;
};

class Builder {
public:
    SkinnedMeshData Mesh;

    // The lists grow together, so one index addresses a vertex in all of them. Normals and
    // tangents may come in at any nonzero length, as they are normalised here. Returns the new
    // vertex's index for use in Triangle.
    int Vertex(glm::vec3 p, glm::vec3 n, glm::vec3 t, glm::vec2 uv, glm::vec4 color, Binding b) {
        Mesh.Positions.push_back(p);
        Mesh.Normals.push_back(glm::normalize(n));
        Mesh.Tangents.emplace_back(glm::normalize(t), 1.0f);
        Mesh.Uvs.push_back(uv);
        Mesh.Colors.push_back(color);
        // A vertex held by one joint gets the full weight in the first slot. Unused slots name
        // joint 0 with weight 0, and the weights sum to 1 either way.
        if (b.A == b.B || b.ToB <= 0.0f) {
            Mesh.Joints.emplace_back(b.A, 0, 0, 0);
            Mesh.Weights.emplace_back(1.0f, 0.0f, 0.0f, 0.0f);
        } else {
            Mesh.Joints.emplace_back(b.A, b.B, 0, 0);
            Mesh.Weights.emplace_back(1.0f - b.ToB, b.ToB, 0.0f, 0.0f);
        }
        return static_cast<int>(Mesh.Positions.size()) - 1;
    }

    // Wound as the engine's own meshes are: the edges' cross product points away from the
    // normals' side (this world is left-handed). Wound the other way, the outside is culled.
    void Triangle(int a, int b, int c) {
        const auto& p = Mesh.Positions;
        const glm::vec3 face = glm::cross(p[static_cast<size_t>(b)] - p[static_cast<size_t>(a)],
                                          p[static_cast<size_t>(c)] - p[static_cast<size_t>(a)]);
        const glm::vec3 outward = Mesh.Normals[static_cast<size_t>(a)] +
                                  Mesh.Normals[static_cast<size_t>(b)] +
                                  Mesh.Normals[static_cast<size_t>(c)];
        // Callers can therefore pass corners in either order, but the three vertices must already
        // exist because their normals decide the winding.
        if (glm::dot(face, outward) > 0.0f) {
            std::swap(b, c);
        }
        Mesh.Indices.insert(Mesh.Indices.end(), {static_cast<uint32_t>(a), static_cast<uint32_t>(b),
                                                 static_cast<uint32_t>(c)});
    }

    // A tube from `start` to `end`, its radii (across x-ish, across z-ish) and binding by the
    // fraction along it; `tip` closes the far end with a point.
    void Tube(glm::vec3 start, glm::vec3 end, int rings, int segments,
              const std::function<glm::vec2(float)>& radius,
              const std::function<Binding(float)>& binding, glm::vec4 color, bool tip) {
        const glm::vec3 d = end - start;
        const glm::vec3 axis = glm::normalize(d);
        // The helper direction must not be parallel to the axis, or subtracting its part along the
        // axis would leave a zero vector to normalise. An upright limb uses x, one lying nearly
        // along x uses z.
        const glm::vec3 side = std::abs(axis.x) > 0.9f ? glm::vec3(0, 0, 1) : glm::vec3(1, 0, 0);
        const glm::vec3 u = glm::normalize(side - axis * glm::dot(side, axis));
        const glm::vec3 w = glm::cross(u, axis);
        const int first = static_cast<int>(Mesh.Positions.size());
        for (int i = 0; i < rings; ++i) {
            // Needs at least two rings, since it divides by rings - 1. The first ring lands at s =
            // 0 and the last at s = 1.
            const float s = static_cast<float>(i) / static_cast<float>(rings - 1);
            const glm::vec2 r = radius(s);
            const glm::vec3 centre = start + d * s;
            for (int k = 0; k < segments; ++k) {
                const float a = 2.0f * kPi * static_cast<float>(k) / static_cast<float>(segments);
                // Dividing by the radii gives the normal of an ellipse. Reusing the position's
                // direction would tilt the shading wherever r.x and r.y differ, as on the torso.
                // The slope of a tapering tube is not included.
                const glm::vec3 n = u * (std::cos(a) / r.x) + w * (std::sin(a) / r.y);
                const glm::vec3 p = centre + u * (std::cos(a) * r.x) + w * (std::sin(a) * r.y);
                const glm::vec3 t = -u * std::sin(a) + w * std::cos(a);
                Vertex(p, n, t, {static_cast<float>(k) / static_cast<float>(segments), s}, color,
                       binding(s));
            }
        }
        for (int i = 0; i + 1 < rings; ++i) {
            for (int k = 0; k < segments; ++k) {
                // Wraps the last segment round to the first, so with 20 segments column 19 joins
                // column 0.
                const int k1 = (k + 1) % segments;
                const int a = first + i * segments + k;
                const int b = first + (i + 1) * segments + k;
                const int c = first + (i + 1) * segments + k1;
                const int e = first + i * segments + k1;
                Triangle(a, b, c);
                Triangle(a, c, e);
            }
        }
        if (tip) {
            const glm::vec2 r = radius(1.0f);
            // The point sits 0.8 of the larger end radius past the end: with the hand's radius of
            // 0.035 that is 0.028.
            const int point = Vertex(end + axis * (0.8f * std::max(r.x, r.y)), axis, u,
                                     {0.5f, 1.0f}, color, binding(1.0f));
            const int last = first + (rings - 1) * segments;
            for (int k = 0; k < segments; ++k) {
                Triangle(last + k, point, last + (k + 1) % segments);
            }
        }
    }

    // An ellipsoid held by one joint: a vertex at each pole and rings - 1 rings between them. With
    // 12 rings and 20 segments that makes 11 * 20 + 2 = 222 vertices.
    void Sphere(glm::vec3 centre, glm::vec3 radius, int rings, int segments, glm::vec4 color,
                int joint) {
        const int top = Vertex(centre + glm::vec3(0, radius.y, 0), {0, 1, 0}, {1, 0, 0},
                               {0.5f, 1.0f}, color, {joint, joint, 0.0f});
        const int first = static_cast<int>(Mesh.Positions.size());
        for (int i = 1; i < rings; ++i) {
            // Starts at i = 1 and stops before rings, because at either pole a whole ring would
            // collapse into one point.
            const float polar = kPi * static_cast<float>(i) / static_cast<float>(rings);
            for (int k = 0; k < segments; ++k) {
                const float a = 2.0f * kPi * static_cast<float>(k) / static_cast<float>(segments);
                const glm::vec3 dir(std::sin(polar) * std::cos(a), std::cos(polar),
                                    std::sin(polar) * std::sin(a));
                // As in Tube, the normal divides by the radii to suit unequal axes, while the
                // position multiplies by them.
                Vertex(centre + dir * radius, dir / radius, {-std::sin(a), 0.0f, std::cos(a)},
                       {static_cast<float>(k) / static_cast<float>(segments),
                        1.0f - static_cast<float>(i) / static_cast<float>(rings)},
                       color, {joint, joint, 0.0f});
            }
        }
        const int bottom = Vertex(centre - glm::vec3(0, radius.y, 0), {0, -1, 0}, {1, 0, 0},
                                  {0.5f, 0.0f}, color, {joint, joint, 0.0f});
        for (int k = 0; k < segments; ++k) {
            const int k1 = (k + 1) % segments;
            Triangle(top, first + k, first + k1);
            // Joins neighbouring rings, of which there are rings - 2 pairs. The two poles are
            // closed by the fans before and after this loop.
            for (int i = 0; i + 2 < rings; ++i) {
                const int a = first + i * segments + k;
                const int b = first + (i + 1) * segments + k;
                const int c = first + (i + 1) * segments + k1;
                const int e = first + i * segments + k1;
                Triangle(a, b, c);
                Triangle(a, c, e);
            }
            const int lastRing = first + (rings - 2) * segments;
            Triangle(bottom, lastRing + k1, lastRing + k);
        }
    }

    // Each face gets its own four vertices, 24 in all, because shared corners would have to share
    // a normal and could not shade as flat sides.
    void Box(glm::vec3 lo, glm::vec3 hi, glm::vec4 color, int joint) {
        const glm::vec3 c = (lo + hi) * 0.5f;
        const glm::vec3 h = (hi - lo) * 0.5f;
        for (int axis = 0; axis < 3; ++axis) {
            for (float sign : {-1.0f, 1.0f}) {
                glm::vec3 n(0.0f);
                n[axis] = sign;
                glm::vec3 t(0.0f);
                t[(axis + 1) % 3] = 1.0f;
                glm::vec3 b(0.0f);
                b[(axis + 2) % 3] = 1.0f;
                const int first = static_cast<int>(Mesh.Positions.size());
                for (int q = 0; q < 4; ++q) {
                    // Walks the corners in order round the face: (-1,-1), (1,-1), (1,1), (-1,1).
                    // The two triangles below split it along the diagonal from the first to the
                    // third.
                    const float su = (q == 1 || q == 2) ? 1.0f : -1.0f;
                    const float sv = (q >= 2) ? 1.0f : -1.0f;
                    Vertex(c + h * (n + t * su + b * sv), n, t,
                           {su * 0.5f + 0.5f, sv * 0.5f + 0.5f}, color, {joint, joint, 0.0f});
                }
                Triangle(first, first + 1, first + 2);
                Triangle(first, first + 2, first + 3);
            }
        }
    }
};

// Blends from `parent` into `own` over the first `blend` of a limb.
std::function<Binding(float)> Limb(int own, int parent, float blend = 0.2f) {
    return [=](float s) {
        // At s = 0 the parent holds half the weight, and its share falls in a straight line to 0
        // at s = blend. With the default 0.2, s = 0.1 gives the parent 0.25.
        if (parent < 0 || s >= blend) {
            return Binding{own, own, 0.0f};
        }
        return Binding{own, parent, 0.5f * (1.0f - s / blend)};
    };
}

// A round cross-section whose radius changes linearly from r0 at the start to r1 at the end.
std::function<glm::vec2(float)> Taper(float r0, float r1) {
    return [=](float s) {
        const float r = r0 + (r1 - r0) * s;
        return glm::vec2(r, r);
    };
}

// Puts all body parts into one mesh, separate pieces that overlap rather than being welded. The
// crowd variant takes the same shapes with fewer rings and half the segments.
SkinnedMeshData BuildMesh(MannequinDetail detail) {
    const bool full = detail == MannequinDetail::Full;
    const int seg = full ? 20 : 10;
    Builder b;
    const auto at = [](Joint j) { return kJoints[static_cast<size_t>(j)].Global; };
    // Torso from the hips to the shoulders, bound hips -> spine -> chest along its height.
    b.Tube(
        {0.0f, 0.9f, 0.0f}, {0.0f, 1.5f, 0.0f}, full ? 16 : 6, seg,
        [](float s) {
            // Narrowest at s = 0.3125, where the sine peaks and the factor is 0.75. It is back to
            // 1 from s = 0.625 upwards, where min holds the angle at pi.
            const float waist = 1.0f - 0.25f * std::sin(kPi * std::min(s * 1.6f, 1.0f));
            // Widens only the side-to-side radius above s = 0.7, reaching 1.5 at the top: 0.16 *
            // 1.5 = 0.24, while the depth stays 0.1.
            const float shoulders = s > 0.7f ? 1.0f + 0.5f * (s - 0.7f) / 0.3f : 1.0f;
            return glm::vec2(0.16f * waist * shoulders, 0.1f * waist);
        },
        [](float s) {
            const float y = 0.9f + 0.6f * s;
            const float spine = 1.12f;
            const float chest = 1.32f;
            if (y < spine - 0.05f) {
                return Binding{Hips, Hips, 0.0f};
            }
            // The hand-over between two joints spans 0.1 of height centred on the upper one. At y
            // = 1.12 hips and spine hold half each, and the shares meet the plain zones without a
            // jump.
            if (y < spine + 0.05f) {
                return Binding{Hips, Spine, (y - (spine - 0.05f)) / 0.1f};
            }
            if (y < chest - 0.05f) {
                return Binding{Spine, Spine, 0.0f};
            }
            if (y < chest + 0.05f) {
                return Binding{Spine, Chest, (y - (chest - 0.05f)) / 0.1f};
            }
            return Binding{Chest, Chest, 0.0f};
        },
        kShirt, false);
    // Starts 0.04 below the top of the torso and ends 0.02 above the bottom of the head, so the
    // pieces overlap at both ends.
    b.Tube({0.0f, 1.46f, 0.0f}, at(Head), full ? 3 : 2, seg, Taper(0.05f, 0.045f),
           Limb(Neck, Chest, 0.4f), kSkin, false);
    b.Sphere(at(Head) + glm::vec3(0.0f, 0.11f, 0.0f), {0.11f, 0.13f, 0.11f}, full ? 12 : 6, seg,
             kSkin, Head);
    for (const auto& [upper, lower] :
         {std::pair{UpperArmL, LowerArmL}, std::pair{UpperArmR, LowerArmR}}) {
        const glm::vec3 shoulder = at(upper);
        const glm::vec3 elbow = at(lower);
        const glm::vec3 hand = elbow + glm::vec3(0.0f, -0.26f, 0.0f);
        // Runs down from 0.02 above the shoulder joint to the elbow. The forearm then starts at
        // that same elbow with the same radius of 0.045, so the sleeve and the skin meet.
        b.Tube(shoulder + glm::vec3(0, 0.02f, 0), elbow, full ? 7 : 4, seg, Taper(0.055f, 0.045f),
               Limb(upper, Chest), kShirt, false);
        b.Tube(elbow, hand, full ? 7 : 4, seg, Taper(0.045f, 0.035f), Limb(lower, upper), kSkin,
               true);
    }
    for (const auto& [upper, lower, foot] :
         {std::tuple{UpperLegL, LowerLegL, FootL}, std::tuple{UpperLegR, LowerLegR, FootR}}) {
        b.Tube(at(upper), at(lower), full ? 8 : 4, seg, Taper(0.08f, 0.06f), Limb(upper, Hips),
               kTrousers, false);
        b.Tube(at(lower), at(foot), full ? 8 : 4, seg, Taper(0.06f, 0.045f), Limb(lower, upper),
               kTrousers, false);
        const glm::vec3 ankle = at(foot);
        // Reaches from the ankle at y = 0.1 down to the ground, and further forward (+z) than
        // back.
        b.Box(ankle + glm::vec3(-0.05f, -0.1f, -0.05f), ankle + glm::vec3(0.05f, 0.0f, 0.16f),
              kShoes, foot);
    }
    // A member of a local is not moved implicitly on return, so without std::move the whole mesh
    // would be copied.
    return std::move(b.Mesh);
}

// Nodes and joints share one numbering, the enum's, so the vertex bindings and the clip channels
// can use the same index.
Skeleton BuildSkeleton() {
    Skeleton s;
    for (const JointDef& j : kJoints) {
        s.NodeNames.push_back(j.Name);
        s.Parents.push_back(j.Parent);
        NodeTransform rest;
        // The table holds model-space positions but a node stores its offset from its parent: the
        // spine at 1.12 under the hips at 1.0 becomes 0.12. The root keeps its full position.
        rest.Translation =
            j.Parent < 0 ? j.Global : j.Global - kJoints[static_cast<size_t>(j.Parent)].Global;
        s.Rest.push_back(rest);
        s.Joints.push_back(static_cast<int>(s.Joints.size()));
        // Undoes the joint's rest position. A plain translation is enough because the rest pose is
        // given positions only; a rest rotation would have to be inverted here too.
        s.InverseBind.push_back(glm::translate(glm::mat4(1.0f), -j.Global));
    }
    return s;
}

// A pose: Euler angles in degrees (pitch about x, yaw about y, roll about z) per joint and the
// hips' offset from rest.
struct PoseAt {
    std::array<glm::vec3, kJointCount> Euler{};
    glm::vec3 HipsOffset{0.0f};
};

// Pose receives a fresh all-zero pose for each key and sets only what it moves. Looping clips
// mostly use phase, one-shot clips use t in seconds.
struct ClipDef {
    const char* Name;
    float Length;
    bool Looping;
    std::function<void(float phase, float t, PoseAt&)> Pose;  // phase 0..2 pi over the clip
};

// Assigns whole arm angles, so anything added to the arms earlier is lost. Call it before Breathe.
void RifleArms(PoseAt& p) {
    p.Euler[UpperArmR] = {-75.0f, 0.0f, 25.0f};
    p.Euler[LowerArmR] = {-35.0f, 0.0f, 0.0f};
    p.Euler[UpperArmL] = {-80.0f, 0.0f, -35.0f};
    p.Euler[LowerArmL] = {-45.0f, 0.0f, 0.0f};
}

// Adds to the pose instead of assigning, so it can be laid over a stance set beforehand. The arms
// swing outwards by 0 to 3 * amount degrees and never inwards of the stance.
void Breathe(float phase, PoseAt& p, float amount = 1.0f) {
    p.Euler[Chest].x += -2.5f * amount * std::sin(phase);
    p.Euler[Head].x += 2.0f * amount * std::sin(phase + 0.6f);
    p.Euler[UpperArmL].z += 3.0f * amount * (0.5f + 0.5f * std::sin(phase));
    p.Euler[UpperArmR].z -= 3.0f * amount * (0.5f + 0.5f * std::sin(phase));
    p.HipsOffset.y += 0.004f * amount * std::sin(phase);
}

// One stride per turn of the phase, with the legs half a turn apart. It assigns its angles and the
// hips' height, so changes on top of it have to come afterwards.
void RunLegs(float phase, PoseAt& p) {
    const float s = std::sin(phase);
    p.Euler[UpperLegL].x = -38.0f * s;
    p.Euler[UpperLegR].x = 38.0f * s;
    // The knee bends between 15 and 60 degrees and never past straight. The 1.2 radians set its
    // bend ahead of the thigh's swing.
    p.Euler[LowerLegL].x = 15.0f + 45.0f * (0.5f + 0.5f * std::sin(phase + 1.2f));
    p.Euler[LowerLegR].x = 15.0f + 45.0f * (0.5f - 0.5f * std::sin(phase + 1.2f));
    p.Euler[FootL].x = -10.0f * s;
    p.Euler[FootR].x = 10.0f * s;
    p.Euler[Spine].x = 10.0f;
    p.Euler[Hips].y = 6.0f * s;
    // The absolute value makes the body rise twice a stride, once per step: 0.01 above rest at
    // phase 0 and 0.04 below it at a quarter turn.
    p.HipsOffset.y = -0.04f + 0.05f * std::abs(std::cos(phase));
}

// Eases in and out on 0..1.
float Smooth(float x) {
    x = std::clamp(x, 0.0f, 1.0f);
    return x * x * (3.0f - 2.0f * x);
}

// Built on the first call and kept; the model's clips follow this order. Looping poses driven by
// phase use whole multiples of it, so the last key matches the first and the loop closes without a
// jump.
const std::vector<ClipDef>& Clips() {
    static const std::vector<ClipDef> clips = {
        {"Rifle Idle", 2.0f, true,
         [](float phase, float, PoseAt& p) {
             RifleArms(p);
             Breathe(phase, p, 0.6f);
         }},
        {"Breathing Idle", 3.0f, true,
         [](float phase, float, PoseAt& p) {
             p.Euler[UpperArmL].z = 6.0f;
             p.Euler[UpperArmR].z = -6.0f;
             p.Euler[LowerArmL].x = p.Euler[LowerArmR].x = -8.0f;
             Breathe(phase, p);
         }},
        {"Sweep Fall", 1.6f, false,
         [](float, float t, PoseAt& p) {
             // Smooth clamps its input, so the fall is complete at 1.1 seconds and the pose holds
             // for the remaining 0.5.
             const float fall = Smooth(t / 1.1f);
             p.Euler[Hips].x = -85.0f * fall;
             p.HipsOffset = {0.0f, -0.82f * fall, -0.5f * fall};
             // The thighs lift quickly and then relax as the body goes down, settling at -50 * 0.4
             // = -20 degrees.
             p.Euler[UpperLegL].x = p.Euler[UpperLegR].x =
                 -50.0f * Smooth(t / 0.5f) * (1.0f - 0.6f * fall);
             p.Euler[UpperArmL].z = 70.0f * Smooth(t / 0.6f);
             p.Euler[UpperArmR].z = -70.0f * Smooth(t / 0.6f);
             p.Euler[Head].x = 20.0f * fall;
         }},
        {"Rejected", 2.0f, false,
         [](float, float t, PoseAt& p) {
             const float slump = Smooth(t / 0.6f);
             p.Euler[Chest].x = 18.0f * slump;
             p.Euler[Head].x = 20.0f * slump;
             // Shakes the head one and a half times a second. Before 1.2 seconds the clamped ease
             // is 0 and the shake has full width; it then fades to nothing at 2.0.
             p.Euler[Head].y =
                 25.0f * std::sin(3.0f * kPi * t) * (1.0f - Smooth((t - 1.2f) / 0.8f));
             p.Euler[UpperArmL].z = 4.0f + 10.0f * (1.0f - slump);
             p.Euler[UpperArmR].z = -4.0f - 10.0f * (1.0f - slump);
             p.HipsOffset.y = -0.03f * slump;
         }},
        {"Chicken Dance", 2.0f, true,
         [](float phase, float, PoseAt& p) {
             // Four flaps per clip, each running from 0 to 1 and back. Arms, legs and hips all
             // follow this one value, so they stay in step.
             const float flap = 0.5f + 0.5f * std::sin(4.0f * phase);
             p.Euler[UpperArmL] = {-10.0f, 0.0f, 20.0f + 45.0f * flap};
             p.Euler[UpperArmR] = {-10.0f, 0.0f, -20.0f - 45.0f * flap};
             p.Euler[LowerArmL].x = p.Euler[LowerArmR].x = -120.0f;
             p.Euler[Head].z = 10.0f * std::sin(2.0f * phase);
             p.Euler[UpperLegL].x = p.Euler[UpperLegR].x = -20.0f * flap;
             p.Euler[LowerLegL].x = p.Euler[LowerLegR].x = 35.0f * flap;
             p.HipsOffset.y = -0.06f * flap;
         }},
        {"Ymca Dance", 4.0f, true,
         [](float, float t, PoseAt& p) {
             // Y, M, C, A, one a second, moving between them in the first third of each.
             static const std::array<std::array<glm::vec3, 4>, 4> letters = {{
                 {{{-10, 0, 150}, {0, 0, 0}, {-10, 0, -150}, {0, 0, 0}}},
                 {{{-10, 0, 130}, {-140, 0, 0}, {-10, 0, -130}, {-140, 0, 0}}},
                 {{{-20, 0, 120}, {-40, 0, 0}, {-20, 0, -60}, {-20, 0, 0}}},
                 {{{-10, 0, 160}, {-30, 0, 0}, {-10, 0, -160}, {-30, 0, 0}}},
             }};
             // At t = 4 the index wraps to 0 with the blend at 0, which shows the last letter,
             // exactly as t = 0 does. That closes the loop although the pose uses seconds.
             const int i = static_cast<int>(t) % 4;
             const int prev = (i + 3) % 4;
             // Reaches 1 at 0.35 of each second, so a letter is held still for the other 0.65.
             const float blend = Smooth((t - std::floor(t)) / 0.35f);
             const auto mix = [&](int slot) {
                 return letters[static_cast<size_t>(prev)][static_cast<size_t>(slot)] *
                            (1.0f - blend) +
                        letters[static_cast<size_t>(i)][static_cast<size_t>(slot)] * blend;
             };
             p.Euler[UpperArmL] = mix(0);
             p.Euler[LowerArmL] = mix(1);
             p.Euler[UpperArmR] = mix(2);
             p.Euler[LowerArmR] = mix(3);
             p.HipsOffset.y = -0.02f * std::sin(2.0f * kPi * t);
         }},
        {"Samba Dancing", 1.5f, true,
         [](float phase, float, PoseAt& p) {
             const float s = std::sin(2.0f * phase);
             p.Euler[Hips].z = 10.0f * std::sin(phase);
             p.Euler[Chest].z = -12.0f * std::sin(phase);
             p.HipsOffset = {0.05f * std::sin(phase), -0.03f * std::abs(s), 0.0f};
             // Positive s lifts the left leg and negative s the right, so the two are never raised
             // together.
             p.Euler[UpperLegL].x = -25.0f * std::max(0.0f, s);
             p.Euler[UpperLegR].x = -25.0f * std::max(0.0f, -s);
             p.Euler[LowerLegL].x = 40.0f * std::max(0.0f, s);
             p.Euler[LowerLegR].x = 40.0f * std::max(0.0f, -s);
             p.Euler[UpperArmL] = {-30.0f * std::sin(phase), 0.0f, 40.0f};
             p.Euler[UpperArmR] = {30.0f * std::sin(phase), 0.0f, -40.0f};
             p.Euler[LowerArmL].x = p.Euler[LowerArmR].x = -70.0f;
         }},
        {"Rifle Run", 0.7f, true,
         [](float phase, float, PoseAt& p) {
             RunLegs(phase, p);
             RifleArms(p);
             p.Euler[Chest].y = -4.0f * std::sin(phase);
         }},
        {"Running", 0.7f, true,
         [](float phase, float, PoseAt& p) {
             RunLegs(phase, p);
             p.Euler[UpperArmL] = {40.0f * std::sin(phase), 0.0f, 8.0f};
             p.Euler[UpperArmR] = {-40.0f * std::sin(phase), 0.0f, -8.0f};
             p.Euler[LowerArmL].x = p.Euler[LowerArmR].x = -80.0f;
         }},
        {"Hit Reaction Run", 0.6f, false,
         [](float, float t, PoseAt& p) {
             // Divides by 0.7, the length of the run clips, not by this clip's own 0.6, so the
             // legs keep the running pace during the hit.
             RunLegs(2.0f * kPi * t / 0.7f, p);
             RifleArms(p);
             // Rises from 0 to 1 at 0.225 seconds and is back to about 0 at 0.45. The min holds it
             // there, as letting the angle run on would swing the body the other way.
             const float jolt = std::sin(kPi * std::min(t / 0.45f, 1.0f));
             p.Euler[Chest].x = -25.0f * jolt;
             p.Euler[Head].x = -20.0f * jolt;
         }},
        {"Hit Reaction Idle", 0.8f, false,
         [](float, float t, PoseAt& p) {
             RifleArms(p);
             const float jolt = std::sin(kPi * std::min(t / 0.6f, 1.0f));
             p.Euler[Spine].x = -15.0f * jolt;
             p.Euler[Chest].x = -20.0f * jolt;
             p.Euler[Head].x = -25.0f * jolt;
             p.HipsOffset.z = -0.06f * jolt;
         }},
        {"Hit On Side Of Body", 0.9f, false,
         [](float, float t, PoseAt& p) {
             // All the angles scale with the jolt, so the clip starts at the rest pose and returns
             // to it at 0.7 seconds.
             const float jolt = std::sin(kPi * std::min(t / 0.7f, 1.0f));
             p.Euler[Spine].z = 18.0f * jolt;
             p.Euler[Chest].z = 14.0f * jolt;
             p.Euler[Head].z = -12.0f * jolt;
             p.Euler[UpperArmL] = {-30.0f * jolt, 0.0f, 15.0f * jolt};
             p.Euler[LowerArmL].x = -100.0f * jolt;
             p.Euler[UpperArmR].z = -25.0f * jolt;
             p.HipsOffset.x = -0.05f * jolt;
         }},
    };
    return clips;
}

// Samples the pose function at 30 keys a second. The channels are sized first, one per joint, so
// references into them stay valid while keys are appended.
std::shared_ptr<const AnimationClip> BuildClip(const ClipDef& def, const Skeleton& skeleton) {
    auto clip = std::make_shared<AnimationClip>();
    clip->Name = def.Name;
    clip->Length = def.Length;
    clip->Looping = def.Looping;
    constexpr float kKeysPerSecond = 30.0f;
    // The + 1 is for the key at time 0: a 2 second clip gets 61 keys, the last one at 2.0.
    const int keys = static_cast<int>(std::ceil(def.Length * kKeysPerSecond)) + 1;
    clip->Channels.resize(kJointCount);
    for (int j = 0; j < kJointCount; ++j) {
        clip->Channels[static_cast<size_t>(j)].Node = j;
    }
    for (int k = 0; k < keys; ++k) {
        // Keeps the last key at the clip's end when the length is not a whole number of steps. A
        // length of 0.71 would give 23 keys, the last cut back from 0.733 to 0.71.
        const float t = std::min(def.Length, static_cast<float>(k) / kKeysPerSecond);
        PoseAt pose;
        def.Pose(2.0f * kPi * t / def.Length, t, pose);
        for (int j = 0; j < kJointCount; ++j) {
            NodeChannels& c = clip->Channels[static_cast<size_t>(j)];
            // Each joint gets a rotation key at each time, moved or not, so Times and Values stay
            // the same length and joints left alone hold zero rotation.
            c.Rotation.Times.push_back(t);
            c.Rotation.Values.push_back(
                glm::quat(glm::radians(pose.Euler[static_cast<size_t>(j)])));
        }
        NodeChannels& hips = clip->Channels[Hips];
        hips.Translation.Times.push_back(t);
        // HipsOffset is relative to rest, so the rest position is added back. Without it the hips
        // would sit at the origin instead of at y = 1.
        hips.Translation.Values.push_back(skeleton.Rest[Hips].Translation + pose.HipsOffset);
    }
    return clip;
}

}  // namespace

Engine::SkinnedModel MakeMannequin(MannequinDetail detail) {
    SkinnedModel model;
    model.Name = detail == MannequinDetail::Full ? "Mannequin" : "MannequinCrowd";
    auto skeleton = std::make_shared<Skeleton>(BuildSkeleton());
    for (const ClipDef& def : Clips()) {
        // Reads the skeleton, so this loop has to run before the pointer is moved into the model
        // below.
        model.Clips.push_back(BuildClip(def, *skeleton));
    }
    model.Bones = std::move(skeleton);
    model.Mesh = std::make_shared<SkinnedMeshData>(BuildMesh(detail));
    return model;
}

// Tests each pixel's centre against simple shapes placed in 0..1 coordinates, so the drawing
// scales with size. Edges are hard, as a pixel is either in a shape or out of it.
Engine::Image MakeFace(int expression, int size) {
    Image image(size, size);
    const float s = static_cast<float>(size);
    const auto inside = [&](float x, float y, float cx, float cy, float rx, float ry) {
        const float dx = (x - cx) / rx;
        const float dy = (y - cy) / ry;
        return dx * dx + dy * dy <= 1.0f;
    };
    // Distance from (x, y) to the segment a-b, in pixels.
    const auto segment = [](float x, float y, glm::vec2 a, glm::vec2 b) {
        const glm::vec2 p(x, y);
        const glm::vec2 d = b - a;
        // Clamping keeps the nearest point within the segment, which gives strokes round ends. The
        // ends must differ, or this divides by zero.
        const float t = std::clamp(glm::dot(p - a, d) / glm::dot(d, d), 0.0f, 1.0f);
        return glm::length(p - (a + d * t));
    };
    const Rgba8 ink{40, 30, 30, 255};
    const Rgba8 white{250, 250, 250, 255};
    // Used as the largest distance from a stroke's centre line, so a stroke is twice as wide: at
    // 100 pixels it reaches 4.5 to each side, 9 in all.
    const float line = s * 0.045f;
    for (int row = 0; row < size; ++row) {
        for (int col = 0; col < size; ++col) {
            const float x = (static_cast<float>(col) + 0.5f) / s;  // 0..1, left to right
            const float y = (static_cast<float>(row) + 0.5f) / s;  // 0..1, top to bottom
            const float px = x * s;
            const float py = y * s;
            const auto stroke = [&](glm::vec2 a, glm::vec2 b) {
                return segment(px, py, a * s, b * s) <= line;
            };
            bool dark = false;
            bool light = false;
            switch (expression) {
                case 0:  // idle: dots and a small smile
                    // The smile is an ellipse with a slightly higher one cut out, kept only below
                    // y = 0.62. In the middle that leaves a band from 0.68 to 0.72.
                    dark = inside(x, y, 0.34f, 0.4f, 0.06f, 0.08f) ||
                           inside(x, y, 0.66f, 0.4f, 0.06f, 0.08f) ||
                           (inside(x, y, 0.5f, 0.6f, 0.18f, 0.12f) &&
                            !inside(x, y, 0.5f, 0.57f, 0.16f, 0.11f) && y > 0.62f);
                    break;
                case 1:  // aggressive: slanted brows, narrow eyes, a frown
                    dark = stroke({0.2f, 0.26f}, {0.42f, 0.34f}) ||
                           stroke({0.8f, 0.26f}, {0.58f, 0.34f}) ||
                           inside(x, y, 0.34f, 0.43f, 0.07f, 0.04f) ||
                           inside(x, y, 0.66f, 0.43f, 0.07f, 0.04f) ||
                           (inside(x, y, 0.5f, 0.78f, 0.18f, 0.12f) &&
                            !inside(x, y, 0.5f, 0.81f, 0.16f, 0.11f) && y < 0.74f);
                    break;
                case 2:  // scared: wide eyes with small pupils, an open mouth
                    // Must be set before dark, whose last term draws the outline of the eyes: the
                    // part of the white that lies outside the two smaller ellipses.
                    light = inside(x, y, 0.34f, 0.4f, 0.11f, 0.13f) ||
                            inside(x, y, 0.66f, 0.4f, 0.11f, 0.13f);
                    dark = inside(x, y, 0.34f, 0.42f, 0.035f, 0.04f) ||
                           inside(x, y, 0.66f, 0.42f, 0.035f, 0.04f) ||
                           inside(x, y, 0.5f, 0.72f, 0.08f, 0.1f) ||
                           (light && !inside(x, y, 0.34f, 0.4f, 0.09f, 0.11f) &&
                            !inside(x, y, 0.66f, 0.4f, 0.09f, 0.11f));
                    break;
                // Also catches numbers outside 0 to 3, so an unknown expression still yields a
                // picture.
                default:  // dead: crosses and a flat line
                    dark = stroke({0.26f, 0.32f}, {0.42f, 0.48f}) ||
                           stroke({0.42f, 0.32f}, {0.26f, 0.48f}) ||
                           stroke({0.58f, 0.32f}, {0.74f, 0.48f}) ||
                           stroke({0.74f, 0.32f}, {0.58f, 0.48f}) ||
                           stroke({0.35f, 0.7f}, {0.65f, 0.7f});
                    break;
            }
            // Dark wins over light, which lets the pupils and the outline show on the white of the
            // eyes. Pixels in neither keep a default-made colour.
            image.At(col, row) = dark ? ink : light ? white : Rgba8{};
        }
    }
    return image;
}

}  // namespace Veltra::Tools
