// Baking clips into vertex animation textures: texels hold the CPU-skinned pose of their frame,
// short clips are refused by name while the rest bake, and bake folders load back or are refused.
#include "game/utilities/vat_bake.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "engine/animation/half_float.h"
#include "engine/animation/skinned_mesh_data.h"
#include "game/utilities/vat_bake_files.h"
#include "tools/mannequin/mannequin.h"

namespace {
using namespace Veltra::Utilities;

// The crowd mannequin is built on the first call and then shared by the tests here, so a test that
// needs a different model has to change a copy.
const Engine::SkinnedModel& Crowd() {
    static const Engine::SkinnedModel model =
        Veltra::Tools::MakeMannequin(Veltra::Tools::MannequinDetail::Crowd);
    return model;
}

// Looks a clip up by its exact name and gives null when the model has none. Callers dereference
// the result without a check, so the names they pass must exist in the mannequin.
std::shared_ptr<const Engine::AnimationClip> ClipNamed(const std::string& name) {
    for (const auto& clip : Crowd().Clips) {
        if (clip->Name == name) {
            return clip;
        }
    }
    return nullptr;
}

// The pose of `clip` at `time`, skinned on the CPU.
Engine::SkinnedVertices PoseAt(const Engine::AnimationClip& clip, float time) {
    const Engine::Skeleton& bones = *Crowd().Bones;
    // Sample writes into the pose it is handed, so it gets a copy of the rest pose and the shared
    // skeleton stays as it is.
    std::vector<Engine::NodeTransform> local = bones.Rest;
    clip.Sample(time, local);
    // There is one global matrix per node but one joint matrix per joint, and the two counts can
    // differ. Joint matrices are computed from the globals, so the globals must come first.
    std::vector<glm::mat4> global(local.size()), joints(bones.Joints.size());
    bones.ComputeGlobals(local, global);
    bones.ComputeJointMatrices(global, joints);
    Engine::SkinnedVertices out;
    Engine::SkinVertices(*Crowd().Mesh, joints, out);
    return out;
}

// True when `half` is `value` cut toward zero: never beyond it, short of it by under one unit.
::testing::AssertionResult WithinOneHalfUnit(uint16_t half, float value) {
    const float decoded = Engine::HalfToFloat(half);
    // A half has 10 fraction bits, so one unit at exponent e is 2^(e - 10): 2^-10 for 1.5, 2^-11
    // for 0.75. Below the normal range the step stays at 2^-24, which is the floor taken here.
    // Zero has no usable exponent, so 1e-8 stands in for it and ends up on that floor.
    const float unit = std::max(std::ldexp(1.0f, std::ilogb(value == 0.0f ? 1e-8f : value) - 10),
                                std::ldexp(1.0f, -24));
    // The signs must agree unless the result is zero, because a tiny value may be cut to a zero of
    // either sign.
    if (std::abs(decoded) <= std::abs(value) && std::abs(value - decoded) < unit &&
        (decoded == 0.0f || std::signbit(decoded) == std::signbit(value))) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << decoded << " for " << value;
}

TEST(VatBakeTest, BakedTexelsAreTheSkinnedPoseOfTheirFrame) {
    const VatClipRequest requests[] = {{ClipNamed("Running"), true},
                                       {ClipNamed("Sweep Fall"), false}};
    const VatBakeResult result = BakeVatClips(Crowd(), "Crowd", requests, VatBakeSettings{});
    ASSERT_TRUE(result.Errors.empty()) << result.Errors.front();
    ASSERT_EQ(result.Clips.size(), 2u);
    for (size_t c = 0; c < 2; ++c) {
        const VatBakedClip& baked = result.Clips[c];
        SCOPED_TRACE(baked.ClipName);
        const Engine::VatLayout& layout = baked.Layout;
        // The CPU pose is taken at the time the layout itself gives for the frame, so this checks
        // that the texels and FrameTime agree, up to the last frame.
        for (int frame : {0, 1, layout.Frames / 2, layout.Frames - 1}) {
            const Engine::SkinnedVertices pose = PoseAt(*requests[c].Clip, layout.FrameTime(frame));
            for (int v = 0; v < layout.VertexCount; v += 7) {
                // Texels lie row by row with four halves each: x 5, y 2 in a texture 128 wide
                // starts at (2 * 128 + 5) * 4 = 1044. The casts come first so that the product is
                // formed in size_t. The loop below compares three halves and leaves the fourth
                // unchecked.
                const size_t texel = (static_cast<size_t>(layout.TexelY(frame, v)) *
                                          static_cast<size_t>(layout.Width) +
                                      static_cast<size_t>(layout.TexelX(frame, v))) *
                                     4;
                for (int k = 0; k < 3; ++k) {
                    ASSERT_TRUE(WithinOneHalfUnit(baked.Textures.Position[texel + k],
                                                  pose.Positions[static_cast<size_t>(v)][k]))
                        << "frame " << frame << " vertex " << v;
                    ASSERT_TRUE(WithinOneHalfUnit(baked.Textures.Normal[texel + k],
                                                  pose.Normals[static_cast<size_t>(v)][k]));
                    ASSERT_TRUE(WithinOneHalfUnit(baked.Textures.Tangent[texel + k],
                                                  pose.Tangents[static_cast<size_t>(v)][k]));
                }
            }
        }
    }
    EXPECT_EQ(result.Clips[0].PositionName, "Crowd_Running_posTex");
    EXPECT_EQ(result.Clips[0].NormalName, "Crowd_Running_normTex");
    // The space in the clip name survives in the texture name; VatFileName replaces it when a file
    // name is needed.
    EXPECT_EQ(result.Clips[1].TangentName, "Crowd_Sweep Fall_tanTex");
}

TEST(VatBakeTest, ClipsThatCannotBakeAreRefusedByNameAndTheOthersBake) {
    // Works on a copy of the clip, since the original belongs to the model the other tests share.
    auto blink = std::make_shared<Engine::AnimationClip>(*ClipNamed("Running"));
    blink->Name = "Blink";
    blink->Length = 0.1f;
    // The same short clip is asked for twice, looping and not, to show that the length limit
    // depends on the looping flag. The null request in between must not stop the one after it.
    const VatClipRequest requests[] = {
        {blink, true}, {ClipNamed("Running"), true}, {nullptr, true}, {blink, false}};
    const VatBakeResult result = BakeVatClips(Crowd(), "Crowd", requests, VatBakeSettings{});
    // Refused requests leave no empty slot: the two results are requests 1 and 3, moved up to
    // indices 0 and 1.
    ASSERT_EQ(result.Clips.size(), 2u);
    EXPECT_EQ(result.Clips[0].ClipName, "Running");
    EXPECT_EQ(result.Clips[1].ClipName, "Blink");  // two intervals suffice when it does not loop
    ASSERT_EQ(result.Errors.size(), 2u);
    // rfind from position 0 matches at the start or not at all, so this is a test for the prefix.
    EXPECT_EQ(result.Errors[0].rfind("clip \"Blink\": ", 0), 0u) << result.Errors[0];
    EXPECT_NE(result.Errors[0].find("shorter than 3 sampling intervals"), std::string::npos);
    // Without a clip there is no name to give, so the message uses the index in the request list.
    EXPECT_EQ(result.Errors[1], "clip 2: no clip");

    struct Case {
        const char* Name;
        VatBakeSettings Settings;
        bool EmptyMesh;
        const char* Reason;
    };
    // Faults in the settings or the mesh, which concern both requested clips and not just one.
    const Case everyClip[] = {
        {"interval 0", VatBakeSettings{0.0f}, false, "sampling interval must be above 0"},
        {"no vertices", VatBakeSettings{}, true, "the mesh has no vertices"},
        {"over the limit", VatBakeSettings{0.05f, false, 256}, false, "over the device's limit"},
    };
    for (const Case& c : everyClip) {
        // Copying the model and swapping its mesh pointer leaves the shared mannequin's mesh
        // untouched.
        Engine::SkinnedModel model = Crowd();
        if (c.EmptyMesh) {
            model.Mesh = std::make_shared<Engine::SkinnedMeshData>();
        }
        const VatClipRequest two[] = {{ClipNamed("Running"), true}, {ClipNamed("Rejected"), false}};
        const VatBakeResult r = BakeVatClips(model, "Crowd", two, c.Settings);
        EXPECT_TRUE(r.Clips.empty()) << c.Name;
        // Each requested clip gets its own error. Looking at the second one shows that the bake
        // goes on past the first refusal.
        ASSERT_EQ(r.Errors.size(), 2u) << c.Name;
        EXPECT_NE(r.Errors[1].find(c.Reason), std::string::npos) << c.Name << ": " << r.Errors[1];
    }
}

// Bakes two clips and writes them to a temporary folder named after the running test, so tests do
// not overwrite each other's files.
class VatBakeFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("veltra_vat_" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Clearing the folder first makes SetUp repeatable: it removes what an aborted run or an
        // earlier damage case left behind.
        std::filesystem::remove_all(dir);
        const VatClipRequest requests[] = {{ClipNamed("Running"), true},
                                           {ClipNamed("Rejected"), false}};
        baked = BakeVatClips(Crowd(), "Crowd", requests, VatBakeSettings{});
        std::string error;
        ASSERT_TRUE(WriteVatBake(dir, "Crowd", VatBakeSettings{}, baked.Clips, &error)) << error;
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::string ReadJson() const {
        std::ifstream in(dir / "bake.json");
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // next load reads it.
    void WriteJson(const std::string& text) const { std::ofstream(dir / "bake.json") << text; }
    // Changes the first match and fails the test when there is none. Otherwise a change in how the
    // JSON is written would leave the bake undamaged without anyone noticing.
    static void Replace(std::string& text, const std::string& from, const std::string& to) {
        const size_t at = text.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
    }
    std::filesystem::path dir;
    VatBakeResult baked;
};

TEST_F(VatBakeFilesTest, WhatIsWrittenLoadsBack) {
    const VatBakeLoad load = LoadVatBake(dir);
    ASSERT_EQ(load.Error, "");
    ASSERT_EQ(load.Clips.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        const LoadedVatClip& clip = load.Clips[i];
        const VatBakedClip& original = baked.Clips[i];
        EXPECT_EQ(clip.Info.name, original.ClipName);
        EXPECT_EQ(clip.Layout.Width, original.Layout.Width);
        EXPECT_EQ(clip.Layout.Height, original.Layout.Height);
        EXPECT_EQ(clip.Layout.Frames, original.Layout.Frames);
        EXPECT_EQ(clip.Layout.Looping, original.Layout.Looping);
        EXPECT_FLOAT_EQ(clip.Layout.Dt, original.Layout.Dt);
        // The loaded length is held against the source clip and not the baked layout, with a small
        // tolerance.
        EXPECT_NEAR(clip.Layout.Length, ClipNamed(original.ClipName)->Length, 1e-5f);
        EXPECT_EQ(clip.Textures.Position, original.Textures.Position);
        EXPECT_EQ(clip.Textures.Normal, original.Textures.Normal);
        EXPECT_EQ(clip.Textures.Tangent, original.Textures.Tangent);
    }
    EXPECT_EQ(load.Clips[1].Info.position, "Crowd_Rejected_posTex.half");
}

TEST_F(VatBakeFilesTest, DamagedBakesAreRefusedWithTheFileAndTheReason) {
    // Read once from the intact bake. SetUp writes the same bake again before each case, so this
    // text and the texture size below stay valid for the whole loop.
    const std::string json = ReadJson();
    const std::filesystem::path texture = dir / "Crowd_Running_normTex.half";
    const auto size = std::filesystem::file_size(texture);
    struct Case {
        const char* Name;
        std::function<void()> Damage;
        std::string Reason;
    };
    const Case cases[] = {
        {"truncated texture", [&] { std::filesystem::resize_file(texture, size - 8); },
         texture.string() + ": truncated (" + std::to_string(size - 8) + " bytes, expected " +
             std::to_string(size) + ")"},
        {"texture too long", [&] { std::filesystem::resize_file(texture, size + 2); },
         texture.string() + ": of the wrong size"},
        {"texture missing", [&] { std::filesystem::remove(texture); },
         texture.string() + ": missing"},
        {"no bake.json", [&] { std::filesystem::remove(dir / "bake.json"); },
         (dir / "bake.json").string() + ": missing"},
        {"not JSON", [&] { WriteJson("{\"clips\": ["); }, (dir / "bake.json").string() + ": "},
        {"width that does not fit",
         [&] {
             std::string t = json;
             // The expected reason names Rejected, so the first width of 128 in the text is that
             // clip's. Halving it leaves too few texels for the rows.
             Replace(t, "\"width\": 128", "\"width\": 64");
             WriteJson(t);
         },
         "clip \"Rejected\": width x height does not hold rows x the vertex stride"},
        {"file outside the folder",
         [&] {
             std::string t = json;
             Replace(t, "\"Crowd_Running_posTex.half\"", "\"../../etc/passwd\"");
             WriteJson(t);
         },
         "texture file \"../../etc/passwd\" is not a plain name in the folder"},
        {"frames not rows - 2",
         [&] {
             std::string t = json;
             // 14 frames go with 16 rows, a power of two. 15 frames would need 17, so the rule
             // breaks while the rows stay as they were.
             Replace(t, "\"frames\": 14", "\"frames\": 15");
             WriteJson(t);
         },
         "rows must be a power of two of 4 or more, and frames two fewer"},
    };
    for (const Case& c : cases) {
        // Called by hand to restore an intact bake, so that the damage of one case does not carry
        // over to the next.
        SetUp();
        c.Damage();
        const VatBakeLoad load = LoadVatBake(dir);
        // One bad clip or texture refuses the whole folder; the undamaged clip is not returned on
        // its own.
        EXPECT_TRUE(load.Clips.empty()) << c.Name;
        EXPECT_NE(load.Error.find(c.Reason), std::string::npos) << c.Name << ": " << load.Error;
    }
}

TEST(VatFileNameTest, KeepsNamesInsideTheFolder) {
    EXPECT_EQ(VatFileName("Crowd_Rifle Idle_posTex"), "Crowd_Rifle_Idle_posTex.half");
    // Each dot and slash becomes one underscore, so the leading "../" turns into three and the
    // name can no longer climb out of the folder.
    EXPECT_EQ(VatFileName("../x/y"), "___x_y.half");
    EXPECT_EQ(VatFileName("a\\b:c"), "a_b_c.half");
}

}  // namespace
