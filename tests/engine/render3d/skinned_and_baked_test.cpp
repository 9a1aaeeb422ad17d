// Skinned and baked meshes on the headless GL context: the compute program writes the same
// texels as the CPU writer, bit for bit; a mesh skinned on the GPU, the same pose baked on the
// CPU, and a baked clip played at that frame draw the same picture. One context for all of it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/animation/animator.h"
#include "engine/animation/skinned_model.h"
#include "engine/animation/vat_layout.h"
#include "engine/animation/vat_writer.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/render_settings.h"
#include "engine/render3d/gpu.h"
#include "engine/render3d/light.h"
#include "engine/render3d/mesh.h"
#include "engine/render3d/mesh_renderer.h"
#include "engine/render3d/skinned_mesh_renderer.h"
#include "engine/render3d/vat_gpu.h"
#include "engine/render3d/vat_renderer.h"
#include "engine/render3d/view3d.h"
#include "tests/support/headless_scene.h"

namespace {
using namespace Engine;

// A bar along +y from 0 to 2, its upper half on a second joint that a clip bends about z.
std::shared_ptr<SkinnedModel> BendingBar() {
    // Two joints: the base is the root, marked by parent -1, and the tip sits one unit above it.
    // The tip's inverse bind undoes that offset, so at rest the joint matrices cancel out and the
    // mesh keeps its modelled shape.
    auto bones = std::make_shared<Skeleton>();
    bones->NodeNames = {"base", "tip"};
    bones->Parents = {-1, 0};
    bones->Rest = {NodeTransform{}, NodeTransform{{0, 1, 0}}};
    bones->Joints = {0, 1};
    bones->InverseBind = {glm::mat4(1.0f), glm::translate(glm::mat4(1.0f), glm::vec3(0, -1, 0))};
    auto mesh = std::make_shared<SkinnedMeshData>();
    constexpr int kRings = 9;
    constexpr int kSides = 8;
    for (int i = 0; i < kRings; ++i) {
        const float y = 2.0f * static_cast<float>(i) / (kRings - 1);
        // The weight of the tip rises from 0 at y = 0.8 to 1 at y = 1.2. Rings are 0.25 apart, so
        // only the one at y = 1 is shared, half and half; those at 0.75 and 1.25 clamp to 0 and 1.
        const float toTip = std::clamp((y - 0.8f) / 0.4f, 0.0f, 1.0f);
        for (int k = 0; k < kSides; ++k) {
            const float a = 6.2831853f * static_cast<float>(k) / kSides;
            const glm::vec3 n(std::cos(a), 0.0f, std::sin(a));
            mesh->Positions.push_back(glm::vec3(0, y, 0) + n * 0.25f);
            mesh->Normals.push_back(n);
            // The direction around the bar, at right angles to the normal; w holds the handedness.
            mesh->Tangents.emplace_back(-std::sin(a), 0.0f, std::cos(a), 1.0f);
            mesh->Joints.emplace_back(0, 1, 0, 0);
            // The two weights add up to 1, and the two unused joint slots weigh nothing.
            mesh->Weights.emplace_back(1.0f - toTip, toTip, 0.0f, 0.0f);
        }
    }
    // Each band joins a ring to the next, so the loop stops one ring short. The ends of the bar
    // stay open.
    for (int i = 0; i + 1 < kRings; ++i) {
        for (int k = 0; k < kSides; ++k) {
            const auto at = [&](int r, int s) {
                // The side wraps round: for k = 7 the neighbour is side 8, which becomes side 0 of
                // the same ring and closes the tube without a second set of vertices.
                return static_cast<uint32_t>(r * kSides + s % kSides);
            };
            mesh->Indices.insert(mesh->Indices.end(), {at(i, k), at(i + 1, k + 1), at(i + 1, k),
                                                       at(i, k), at(i, k + 1), at(i + 1, k + 1)});
        }
    }
    auto clip = std::make_shared<AnimationClip>();
    clip->Name = "Bend";
    clip->Length = 1.0f;
    // Only the tip has a channel, so the base stays at rest.
    NodeChannels tip;
    tip.Node = 1;
    tip.Rotation.Times = {0.0f, 0.5f, 1.0f};
    // Bends by 1.4 radians, about 80 degrees, at half time and returns; the first and last keys
    // are equal, so the clip loops without a jump. A positive turn about z tips the bar towards
    // -x.
    tip.Rotation.Values = {glm::quat(1, 0, 0, 0), glm::angleAxis(1.4f, glm::vec3(0, 0, 1)),
                           glm::quat(1, 0, 0, 0)};
    clip->Channels.push_back(tip);
    auto model = std::make_shared<SkinnedModel>();
    model->Name = "Bar";
    model->Bones = bones;
    model->Mesh = mesh;
    model->Clips = {clip};
    return model;
}

// Share of pixels that differ by more than a little in any channel.
double Differing(const Image& a, const Image& b) {
    size_t differ = 0;
    for (int y = 0; y < a.Height(); ++y) {
        for (int x = 0; x < a.Width(); ++x) {
            const Rgba8 p = a.At(x, y);
            const Rgba8 q = b.At(x, y);
            const auto d = [](uint8_t u, uint8_t v) { return std::abs(int(u) - int(v)); };
            // A channel may be off by 3 of 255 before it counts, which absorbs rounding between
            // the drawing paths. A pixel counts once, however many channels differ. Both images
            // must have the same size, as b is read at a's coordinates.
            differ += (d(p.r, q.r) > 3 || d(p.g, q.g) > 3 || d(p.b, q.b) > 3) ? 1 : 0;
        }
    }
    return static_cast<double>(differ) / (a.Width() * a.Height());
}

// Counts the pixels that are not exactly the background, so a picture with nothing drawn gives 0.
// It guards against comparisons that pass because both pictures are empty.
size_t Covered(const Image& image, Rgba8 background) {
    size_t covered = 0;
    for (int y = 0; y < image.Height(); ++y) {
        for (int x = 0; x < image.Width(); ++x) {
            covered += image.At(x, y) == background ? 0 : 1;
        }
    }
    return covered;
}

TEST(SkinnedAndBakedTest, ComputeMatchesTheCpuWriterAndEveryPathDrawsTheSamePose) {
    // Set before the context is made, since llvmpipe reads it when it starts; the last argument
    // keeps a value already in the environment.
    setenv("LP_NUM_THREADS", "2", 0);
    Runtime runtime;
    RenderSettings::Reset();
    RenderSettings::SetAmbientLight(Color(0.3f, 0.3f, 0.3f));
    auto window = TestSupport::OpenHeadlessWindow(160, 160);
    ASSERT_NE(window, nullptr);
    std::string error;
    auto view = View3D::Create(&error);
    ASSERT_NE(view, nullptr) << error;
    ASSERT_TRUE(Gpu::MakeCurrent());

    // Texels of the compute program against the CPU writer, for values no half holds exactly.
    if (Gpu::ComputeSupported()) {
        auto program = CompileVatCompute(&error);
        ASSERT_NE(program, nullptr) << error;
        // Both texel layouts are compared, since each takes its own way of storing the values.
        for (const bool pack : {false, true}) {
            const VatLayout layout = *ComputeVatLayout(1.0f, 0.05f, true, 300, pack, 16384).Layout;
            // One record for each vertex in each frame, here 300 vertices.
            std::vector<VertInfo> records(static_cast<size_t>(layout.Frames) * 300);
            for (size_t i = 0; i < records.size(); ++i) {
                const float f = static_cast<float>(i);
                // Values computed from the index, so each run has the same input: both signs, and
                // sizes from millionths to hundreds.
                records[i] = {{std::sin(f) * 37.3f, -f * 0.013f, 1.0f / (1.0f + f)},
                              {std::cos(f), std::sin(f * 0.5f), -0.7f},
                              {0.1f * f, -std::sin(f * 3.0f) * 900.0f, 1e-6f * f}};
            }
            VatTextures cpu;
            WriteVatTextures(layout, records, cpu);
            VatTextures gpu;
            const VatClipTextures textures =
                WriteVatTexturesOnGpu(*program, layout, records, &gpu, &error);
            // On failure the textures are null and the reason is in error, so this comes before
            // the comparisons, which allow no tolerance.
            ASSERT_NE(textures.Position, nullptr) << error;
            EXPECT_EQ(gpu.Position, cpu.Position) << (pack ? "packed" : "unpacked");
            EXPECT_EQ(gpu.Normal, cpu.Normal) << (pack ? "packed" : "unpacked");
            EXPECT_EQ(gpu.Tangent, cpu.Tangent) << (pack ? "packed" : "unpacked");
        }
    }

    GameObject& cam = GameObject::Create("camera");
    // Level with the middle of the bar, which spans y 0 to 2. At distance 5 a 60 degree view
    // reaches 5 * tan 30 = 2.9 units each way, so the bar fits whole.
    cam.GetTransform().SetLocalPosition({0.0f, 1.0f, -5.0f});
    auto& camera = cam.AddComponent<Camera>();
    camera.SetOrthographic(false);
    camera.SetFieldOfView(60.0f);
    const Color background = Color::Hex(0x102030);
    camera.SetBackgroundColor(background);
    // The background as it is read back from the picture; Covered and the merging of pictures
    // below compare against it exactly.
    const Rgba8 backgroundBytes{Color::ToByte(background.r), Color::ToByte(background.g),
                                Color::ToByte(background.b), 255};
    GameObject& sun = GameObject::Create("sun");
    sun.AddComponent<Light>().SetIntensity(0.7f);

    const std::shared_ptr<SkinnedModel> bar = BendingBar();
    GameObject& character = GameObject::Create("bar");
    auto& animator = character.AddComponent<Animator>();
    animator.SetSkeleton(bar->Bones);
    animator.AddStates(bar->Clips);
    animator.SetEnabled(false);  // posed by hand below
    auto& skinned = character.AddComponent<SkinnedMeshRenderer>();
    skinned.SetModel(bar);
    skinned.SetAnimator(&animator);

    // 72 is the bar's vertex count, 9 rings of 8, and must change with the mesh, because the
    // records below hold one entry per vertex and frame.
    const VatLayout layout = *ComputeVatLayout(1.0f, 0.05f, true, 72, true, 16384).Layout;
    std::vector<VertInfo> records;
    std::vector<std::shared_ptr<Mesh>> posed;
    for (int frame = 0; frame < layout.Frames; ++frame) {
        // The pose has to be set before BakeMesh, which takes it from the animator. Records thus
        // pile up frame after frame, with the vertices in mesh order inside each.
        animator.PoseWithClip(*bar->Clips[0], layout.FrameTime(frame));
        auto mesh = std::make_shared<Mesh>("posed");
        skinned.BakeMesh(*mesh);
        for (size_t v = 0; v < mesh->VertexCount(); ++v) {
            records.push_back({mesh->Positions[v], mesh->Normals[v], glm::vec3(mesh->Tangents[v])});
        }
        // Kept as well as recorded: the same baked meshes are drawn later as the reference for the
        // other two paths.
        posed.push_back(mesh);
    }
    VatTextures texels;
    WriteVatTextures(layout, records, texels);
    auto clip = std::make_shared<const VatClipTextures>(UploadVatTextures(layout, texels, &error));
    ASSERT_NE(clip->Position, nullptr) << error;

    GameObject& baked = GameObject::Create("baked");
    auto& still = baked.AddComponent<MeshRenderer>();
    GameObject& played = GameObject::Create("played");
    auto& vat = played.AddComponent<VatRenderer>();
    vat.SetMesh(MakeBindPoseMesh(*bar));
    vat.SetClip(clip);
    // Stops the clip from advancing with time, so that _Offset alone chooses the frame shown.
    vat.PropertyBlock().SetFloat("_TimeScale", 0.0f);

    // Draws one of the three renderers with the other two off, since all stand in the same place
    // and would cover each other. It does not step the runtime, so nothing moves between the
    // pictures compared.
    const auto draw = [&](Behaviour& only) {
        for (Behaviour* r : {static_cast<Behaviour*>(&skinned), static_cast<Behaviour*>(&still),
                             static_cast<Behaviour*>(&vat)}) {
            r->SetEnabled(r == &only);
        }
        view->Render(160, 160);
        return view->ReadPixels();
    };
    // These numbers also index posed, so the layout must have at least 23 frames; keep that in
    // mind when changing the clip's length or time step.
    for (const int frame : {0, 7, 10, 22}) {
        SCOPED_TRACE(frame);
        // Posed again because the baking loop left the animator at the last frame, and the GPU
        // path skins from its current pose.
        animator.PoseWithClip(*bar->Clips[0], layout.FrameTime(frame));
        const Image gpuSkinned = draw(skinned);
        still.SetMesh(posed[static_cast<size_t>(frame)]);
        const Image cpuSkinned = draw(still);
        // A hair past the frame's time: exactly on it, rounding may land on the frame before.
        vat.PropertyBlock().SetFloat("_Offset", layout.Dt * (static_cast<float>(frame) + 1e-3f));
        const Image playedBack = draw(vat);
        // The bar is about 55 pixels tall and 14 wide here, some 770 in all, so 400 leaves room
        // for bending while still proving that something was drawn.
        EXPECT_GT(Covered(gpuSkinned, backgroundBytes), 400u);
        // Half a percent of 160 x 160 pixels is 128, enough for stray edge pixels but not for a
        // wrong pose.
        EXPECT_LT(Differing(gpuSkinned, cpuSkinned), 0.005);
        EXPECT_LT(Differing(cpuSkinned, playedBack), 0.005);
    }
    // Frames apart really differ, so the comparisons above can fail.
    still.SetMesh(posed[0]);
    const Image straight = draw(still);
    still.SetMesh(posed[10]);
    EXPECT_GT(Differing(straight, draw(still)), 0.02);

    // Copies of one clip are drawn together in one call, each in its own place, turn and frame:
    // the picture of both at once is the two pictures of each alone laid together.
    still.SetEnabled(false);
    // The last draw left the skinned and played renderers off, so with the still one off too only
    // the copies below are seen.
    VatRenderer* copies[2];
    const struct {
        glm::vec3 at;
        float turn;  // about y, degrees
        int frame;
    } placed[] = {{{-1.3f, 0.0f, 0.0f}, 0.0f, 10}, {{1.2f, 0.3f, 0.5f}, 90.0f, 22}};
    for (int i = 0; i < 2; ++i) {
        GameObject& go = GameObject::Create("copy");
        go.GetTransform().SetLocalPosition(placed[i].at);
        go.GetTransform().SetLocalRotation(
            glm::angleAxis(glm::radians(placed[i].turn), glm::vec3(0, 1, 0)));
        copies[i] = &go.AddComponent<VatRenderer>();
        // Both copies take the same mesh and clip objects as the first renderer; they differ only
        // in transform and in their own _Offset.
        copies[i]->SetMesh(vat.GetMesh());
        copies[i]->SetClip(clip);
        copies[i]->PropertyBlock().SetFloat("_TimeScale", 0.0f);
        copies[i]->PropertyBlock().SetFloat(
            "_Offset", layout.Dt * (static_cast<float>(placed[i].frame) + 1e-3f));
    }
    const auto drawCopies = [&](bool first, bool second) {
        copies[0]->SetEnabled(first);
        copies[1]->SetEnabled(second);
        view->Render(160, 160);
        return view->ReadPixels();
    };
    const Image both = drawCopies(true, true);
    // The statistics belong to the latest Render, so they are read before the next picture is
    // drawn.
    EXPECT_EQ(view->LastStats().DrawCalls, 1);
    const Image first = drawCopies(true, false);
    Image laid = drawCopies(false, true);
    EXPECT_GT(Covered(first, backgroundBytes), 300u);
    EXPECT_GT(Covered(laid, backgroundBytes), 300u);
    for (int y = 0; y < laid.Height(); ++y) {
        for (int x = 0; x < laid.Width(); ++x) {
            // Lays the first copy over the second without regard to depth, which is right only
            // while the two do not overlap on screen. They stand 2.5 units apart; the first bends
            // towards -x, and the second, turned by 90 degrees, bends along z.
            if (first.At(x, y) != backgroundBytes) {
                laid.At(x, y) = first.At(x, y);
            }
        }
    }
    EXPECT_LT(Differing(both, laid), 0.002);

    // A copy wholly out of view is left out of the call, and only its triangles are skipped:
    // the picture is the same as without it, and as with the culling off.
    GameObject& away = GameObject::Create("copy out of view");
    // Far outside: at this distance the view reaches only about 2.9 units to each side.
    away.GetTransform().SetLocalPosition({40.0f, 0.0f, 0.0f});
    auto& outside = away.AddComponent<VatRenderer>();
    outside.SetMesh(vat.GetMesh());
    outside.SetClip(clip);
    outside.PropertyBlock().SetFloat("_TimeScale", 0.0f);
    const size_t triangles = vat.GetMesh()->Indices.size() / 3;
    const Image withAway = drawCopies(true, true);
    EXPECT_EQ(view->LastStats().DrawCalls, 1);
    // Triangles counts all three copies, the skipped one included; TrianglesSkipped tells how many
    // of them were left out. A bar has 8 bands of 8 sides with 2 triangles each, 128, so the
    // totals are 384 and 128.
    EXPECT_EQ(view->LastStats().Triangles, 3 * triangles);
    EXPECT_EQ(view->LastStats().TrianglesSkipped, triangles);
    // Zero here means that no pixel differs by more than Differing's tolerance of 3 in a channel.
    EXPECT_EQ(Differing(withAway, both), 0.0);
    view->SetCulling(false);
    const Image unculled = drawCopies(true, true);
    EXPECT_EQ(view->LastStats().TrianglesSkipped, 0u);
    EXPECT_EQ(Differing(unculled, withAway), 0.0);
    outside.SetEnabled(false);
    // The view is released while the window and its context still exist. The render settings are
    // shared by the whole process, so they are put back for the tests that follow.
    view.reset();
    RenderSettings::Reset();
}

}  // namespace
