// The 3-D layer in a real window (on a private X server, when Xvfb is installed): the SDL
// renderer there is GL-based, so its context and the 3-D view's take turns within one frame.
#include <gtest/gtest.h>

#include <SDL.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/scene_drawer.h"
#include "engine/render/window.h"
#include "engine/render3d/light.h"
#include "engine/render3d/mesh.h"
#include "engine/render3d/mesh_renderer.h"
#include "engine/render3d/view3d.h"
#include "tests/support/headless_scene.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace {
using namespace Engine;

// Xvfb on the first free display, which it names itself (-displayfd).
class PrivateXServer {
public:
    PrivateXServer() {
        int fds[2];
        if (pipe(fds) != 0) {
            return;
        }
        _pid = fork();
        if (_pid == 0) {
            close(fds[0]);
            const std::string fd = std::to_string(fds[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "640x480x24",
                   "-nolisten", "tcp", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        char buffer[32] = {};
        const ssize_t n = read(fds[0], buffer, sizeof buffer - 1);
        close(fds[0]);
        if (n > 0) {
            Display = ":" + std::string(buffer, static_cast<size_t>(n - 1));
        }
    }
    ~PrivateXServer() {
        if (_pid > 0) {
            kill(_pid, SIGTERM);
            waitpid(_pid, nullptr, 0);
        }
    }
    std::string Display;  // empty when Xvfb could not start

private:
    pid_t _pid = -1;
};

TEST(WindowedView3D, TheLayerShowsUnderTheWindowsOwnDrawingFrameAfterFrame) {
#if defined(__SANITIZE_ADDRESS__)
    // SDL's X11 driver and the system's GL and D-Bus libraries keep memory they never free; the
    // same code of ours runs under the leak checker in the headless tests.
    __lsan_disable();
    struct Enable {
        ~Enable() { __lsan_enable(); }
    } enableAgain;
#endif
    setenv("LP_NUM_THREADS", "2", 0);
    PrivateXServer server;
    if (server.Display.empty()) {
        GTEST_SKIP() << "Xvfb is not installed";
    }
    setenv("DISPLAY", server.Display.c_str(), 1);
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    Runtime runtime;
    WindowOptions options;
    options.Width = 120;
    options.Height = 160;
    options.Accelerated = true;  // the GL-based SDL renderer this test is about
    options.VSync = false;
    std::string error;
    auto window = Window::Open(options, &error);
    ASSERT_NE(window, nullptr) << error;
    SDL_RendererInfo info;
    SDL_GetRendererInfo(window->NativeRenderer(), &info);
    auto view = View3D::Create(&error);
    ASSERT_NE(view, nullptr) << error;

    GameObject& eye = GameObject::Create("camera");
    eye.GetTransform().SetLocalPosition({0.0f, 0.0f, -5.0f});
    auto& camera = eye.AddComponent<Camera>();
    camera.SetOrthographic(false);
    camera.SetBackgroundColor(Color::Hex(0x102030));
    GameObject::Create("sun").AddComponent<Light>().SetIntensity(0.5f);
    GameObject& box = GameObject::Create("box");
    auto& r = box.AddComponent<MeshRenderer>();
    r.SetMesh(Mesh::Box(glm::vec3(2.0f)));
    auto red = std::make_shared<Material>("Standard");
    red->SetMainColor(Color(1.0f, 0.0f, 0.0f));
    r.SetSharedMaterial(red);
    // A 2-D square over the lower left corner.
    Camera& flat = TestSupport::PlaceCamera(5.0f);
    flat.SetDepth(1.0f);
    TestSupport::PlaceRectangle({-3.0f, -4.5f, 0.0f}, {1.0f, 1.0f}, Color::White());

    SceneDrawer drawer(*window);
    drawer.SetUnderlay(view.get());
    const int w = window->PixelWidth(), h = window->PixelHeight();
    // Several frames: the window's renderer draws, presents and reads between them.
    for (int frame = 0; frame < 3; ++frame) {
        runtime.Step();
        view->Render(w, h);
        drawer.DrawFrame();
        const Image image = window->ReadPixels();
        ASSERT_EQ(image.Width(), w) << info.name;
        const Rgba8 centre = image.AtBottomUp(w / 2, h / 2);
        EXPECT_GT(centre.r, 150) << info.name << ", frame " << frame;
        EXPECT_LT(centre.g, 20) << info.name << ", frame " << frame;
        EXPECT_EQ(image.AtBottomUp(w - 3, h - 3), (Rgba8{0x10, 0x20, 0x30, 255}))
            << info.name << ", frame " << frame;
        const Rgba8 square = image.AtBottomUp(w / 2 - static_cast<int>(3.0f * h / 10.0f), 3);
        EXPECT_EQ(square, (Rgba8{255, 255, 255, 255})) << info.name << ", frame " << frame;
        window->Present();
    }
}

}  // namespace
