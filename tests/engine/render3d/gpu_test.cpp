// GPU helpers on the headless context: float textures round-trip, a compute program writes an
// image, and a program that does not build says why. One context for the whole table.
#include "engine/render3d/gpu.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/window.h"
#include "engine/render3d/view3d.h"
#include "tests/support/headless_scene.h"

namespace {
using namespace Engine;

TEST(Gpu, FloatTexturesComputeProgramsAndBuildErrors) {
    setenv("LP_NUM_THREADS", "2", 0);
    auto window = TestSupport::OpenHeadlessWindow(32, 32);
    ASSERT_NE(window, nullptr);
    std::string error;
    auto view = View3D::Create(&error);
    ASSERT_NE(view, nullptr) << error;
    ASSERT_TRUE(Gpu::Available());
    ASSERT_TRUE(Gpu::MakeCurrent());

    // Values a half float holds exactly, and some only a full float does.
    const struct {
        const char* name;
        TextureFormat format;
        std::vector<float> texels;  // 2 x 1
    } cases[] = {
        {"half floats", TextureFormat::Rgba16F, {0.5f, -2.0f, 1024.0f, 0.125f, 3.0f, 0, 1, -0.25f}},
        {"full floats",
         TextureFormat::Rgba32F,
         {0.1f, -123.456f, 65536.5f, 1e-6f, 3.14159f, 0, 1, -0.3f}},
    };
    for (const auto& c : cases) {
        auto texture = GpuTexture::Create(2, 1, c.format, c.texels.data(), &error);
        ASSERT_NE(texture, nullptr) << c.name << ": " << error;
        const std::vector<float> back = texture->ReadBack();
        ASSERT_EQ(back.size(), c.texels.size()) << c.name;
        for (size_t i = 0; i < back.size(); ++i) {
            EXPECT_FLOAT_EQ(back[i], c.texels[i]) << c.name << " value " << i;
        }
    }
    EXPECT_EQ(GpuTexture::Create(0, 4, TextureFormat::Rgba8, nullptr, &error), nullptr);
    EXPECT_NE(error.find("outside"), std::string::npos) << error;

    // A compute program writes each texel's coordinates into a 32-bit float image.
    ASSERT_TRUE(Gpu::ComputeSupported());
    auto program = ShaderProgram::CompileCompute(R"(#version 310 es
layout(local_size_x = 4, local_size_y = 2) in;
layout(rgba32f, binding = 0) writeonly uniform highp image2D Out;
uniform float Scale;
void main() {
    ivec2 p = ivec2(gl_GlobalInvocationID.xy);
    imageStore(Out, p, vec4(float(p.x), float(p.y), Scale, 1.0));
}
)",
                                                 &error);
    ASSERT_NE(program, nullptr) << error;
    EXPECT_EQ(program->WorkGroupSize(), glm::ivec3(4, 2, 1));
    auto out = GpuTexture::Create(8, 4, TextureFormat::Rgba32F, nullptr, &error);
    ASSERT_NE(out, nullptr) << error;
    program->Use();
    program->SetFloat(program->Uniform("Scale"), 2.5f);
    out->BindImage(0, false);
    program->Dispatch(2, 2, 1);
    const std::vector<float> written = out->ReadBack();
    ASSERT_EQ(written.size(), 8u * 4u * 4u);
    const auto texel = [&](int x, int y) { return &written[(static_cast<size_t>(y) * 8 + x) * 4]; };
    for (const auto& [x, y] : {std::pair{0, 0}, {7, 0}, {3, 2}, {7, 3}}) {
        EXPECT_FLOAT_EQ(texel(x, y)[0], static_cast<float>(x));
        EXPECT_FLOAT_EQ(texel(x, y)[1], static_cast<float>(y));
        EXPECT_FLOAT_EQ(texel(x, y)[2], 2.5f);
    }

    // A program that does not build names the stage and the compiler's complaint.
    auto bad = ShaderProgram::Compile("#version 300 es\nvoid main() { gl_Position = nope; }\n",
                                      "#version 300 es\nvoid main() {}\n", &error);
    EXPECT_EQ(bad, nullptr);
    EXPECT_NE(error.find("vertex shader"), std::string::npos) << error;
    EXPECT_NE(error.find("nope"), std::string::npos) << error;

    // The uniforms named as material properties are found by their property identifiers.
    auto lit = ShaderProgram::Compile(R"(#version 300 es
uniform float _Offset;
uniform mat4 u_ViewProj;
void main() { gl_Position = u_ViewProj * vec4(_Offset); }
)",
                                      "#version 300 es\nprecision mediump float;\nout vec4 o;\n"
                                      "void main() { o = vec4(1.0); }\n",
                                      &error);
    ASSERT_NE(lit, nullptr) << error;
    int properties = 0;
    for (size_t i = 0; i < lit->ActiveUniforms().size(); ++i) {
        const bool isProperty = lit->ActiveUniforms()[i].Name == "_Offset";
        EXPECT_EQ(lit->UniformPropertyIds()[i] >= 0, isProperty) << lit->ActiveUniforms()[i].Name;
        properties += isProperty ? 1 : 0;
    }
    EXPECT_EQ(properties, 1);
}

}  // namespace
