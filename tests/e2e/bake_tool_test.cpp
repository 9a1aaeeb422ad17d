// veltra_bake on real files: the clips it can bake are written, and it exits 2 naming the file
// and each clip it refused.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include <glm/gtc/matrix_transform.hpp>
#include <nlohmann/json.hpp>

#include "engine/animation/skinned_model.h"

namespace {

// ExitCode is -1 when the tool did not end by itself, for example when a signal killed it. Output
// holds standard output and standard error together.
struct ToolRun {
    int ExitCode;
    std::string Output;
};

ToolRun Bake(const std::string& args) {
    // The command goes through a shell, so callers put quotes around their paths. The 2>&1 is
    // needed because popen captures standard output only, and messages written to standard error
    // would be missed.
    FILE* pipe = popen((std::string(VELTRA_BAKE_TOOL) + " " + args + " 2>&1").c_str(), "r");
    EXPECT_NE(pipe, nullptr);
    std::string out;
    std::array<char, 512> buffer{};
    // The pipe is read to its end before pclose, so a tool that prints more than the pipe can hold
    // does not block. fread returns 0 at the end, which stops the loop.
    while (size_t n = fread(buffer.data(), 1, buffer.size(), pipe)) {
        out.append(buffer.data(), n);
    }
    const int status = pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

// A bone swinging a quad, with a good clip and one too short to bake.
Engine::SkinnedModel Swing() {
    // The smallest rig that can move: one root node, marked by parent -1, which is also the only
    // joint. All four vertices follow it with full weight.
    auto bones = std::make_shared<Engine::Skeleton>();
    bones->NodeNames = {"bone"};
    bones->Parents = {-1};
    bones->Rest = {Engine::NodeTransform{}};
    bones->Joints = {0};
    bones->InverseBind = {glm::mat4(1.0f)};
    auto mesh = std::make_shared<Engine::SkinnedMeshData>();
    mesh->Positions = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    mesh->Normals.assign(4, {0, 0, 1});
    mesh->Indices = {0, 1, 2, 0, 2, 3};
    mesh->Joints.assign(4, {0, 0, 0, 0});
    mesh->Weights.assign(4, {1, 0, 0, 0});
    Engine::SkinnedModel model;
    model.Name = "Swing";
    model.Bones = bones;
    model.Mesh = mesh;
    // Both clips turn the bone by 1 radian about the y axis between two keys and differ only in
    // name and length, so the length of 0.1 s is what gets Twitch refused.
    for (const auto& [name, length] : {std::pair{"Swing", 1.0f}, std::pair{"Twitch", 0.1f}}) {
        auto clip = std::make_shared<Engine::AnimationClip>();
        clip->Name = name;
        clip->Length = length;
        Engine::NodeChannels channel;
        channel.Rotation.Times = {0.0f, length};
        channel.Rotation.Values = {glm::quat(1, 0, 0, 0), glm::angleAxis(1.0f, glm::vec3(0, 1, 0))};
        clip->Channels.push_back(channel);
        model.Clips.push_back(clip);
    }
    return model;
}

TEST(BakeToolTest, BakesWhatItCanAndNamesTheFileAndTheClipItRefused) {
    const auto dir = std::filesystem::temp_directory_path() / "veltra_bake_tool_test";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string model = (dir / "swing.gltf").string();
    ASSERT_TRUE(Engine::SaveSkinnedModel(Swing(), model, nullptr));

    // The exit code is 2 although one clip is baked: a single refused clip is enough, and the good
    // one must still be written.
    const ToolRun run = Bake("'" + model + "' '" + (dir / "out").string() + "'");
    EXPECT_EQ(run.ExitCode, 2) << run.Output;
    EXPECT_NE(run.Output.find("veltra_bake: " + model + ": clip \"Twitch\": the clip is"),
              std::string::npos)
        << run.Output;
    std::ifstream in(dir / "out" / "bake.json");
    ASSERT_TRUE(in);
    const nlohmann::json bake = nlohmann::json::parse(in);
    // Only Swing is listed, so a refused clip leaves no entry behind. Its 1 s comes out as 30
    // frames in 32 rows, which shows that rows and frames are separate numbers, and its 4 vertices
    // are the quad's corners.
    ASSERT_EQ(bake["clips"].size(), 1u);
    EXPECT_EQ(bake["clips"][0]["name"], "Swing");
    EXPECT_EQ(bake["clips"][0]["rows"], 32);
    EXPECT_EQ(bake["clips"][0]["frames"], 30);
    EXPECT_EQ(bake["clips"][0]["vertices"], 4);
    EXPECT_TRUE(
        std::filesystem::exists(dir / "out" / bake["clips"][0]["position"].get<std::string>()));

    struct Case {
        std::string Args;
        std::string Message;
    };
    // The cases are a model that does not exist, an interval of zero and a missing output folder.
    // All of them exit with 2, just like the partly refused bake above, so the message is what
    // tells them apart.
    const Case refused[] = {
        {"'" + (dir / "none.gltf").string() + "' '" + (dir / "x").string() + "'",
         (dir / "none.gltf").string() + ": no such file"},
        {"'" + model + "' '" + (dir / "x").string() + "' --interval 0",
         model + ": the sampling interval must be above 0"},
        {"'" + model + "'", "usage: veltra_bake"},
    };
    for (const Case& c : refused) {
        const ToolRun r = Bake(c.Args);
        EXPECT_EQ(r.ExitCode, 2) << c.Args;
        EXPECT_NE(r.Output.find(c.Message), std::string::npos) << r.Output;
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
