// View3D on GL ES 3 through SDL: the context, the offscreen target, the pass and the copy.
#include "engine/render3d/view3d.h"

#include <GLES3/gl3.h>
#include <SDL.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/physics/drawn_poses.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/render_settings.h"
#include "engine/render/sprite.h"
#include "engine/render3d/detail/gl_state.h"
#include "engine/render3d/detail/lit_programs.h"
#include "engine/render3d/detail/lit_shader.h"
#include "engine/render3d/gpu.h"
#include "engine/render3d/light.h"
#include "engine/render3d/material_property_block.h"
#include "engine/render3d/mesh.h"
#include "engine/render3d/pass3d.h"
#include "engine/render3d/renderer3d.h"

namespace Engine {
namespace detail {
namespace {
// The software rasteriser takes its frame's memory anew every frame and frees it when the frame
// is drawn. glibc handed the freed top of the heap and its large blocks back to the system and
// faulted them in again on the next frame: some 40% of a crowd frame's drawing thread. The
// process keeps up to 64 MB of freed memory instead.
bool KeepFreedMemory() {
#if defined(__GLIBC__)
    // The shifts are in bytes: 64 << 20 is 64 MB of free heap top before it is trimmed, and 16 <<
    // 20 is 16 MB before a block gets a mapping of its own. mallopt returns 1 on success, so the
    // second limit is set only when the first was accepted.
    return mallopt(M_TRIM_THRESHOLD, 64 << 20) == 1 && mallopt(M_MMAP_THRESHOLD, 16 << 20) == 1;
#else
    return false;
#endif
}

// The longest an object-space unit becomes in the world.
float MaxScale(const glm::mat4& m) {
    // The columns of the upper 3x3 are the images of the object's axes, so their lengths are the
    // scales along them. Scales of 2, 1 and 3 give 3 under any rotation.
    return std::max(
        {glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])), glm::length(glm::vec3(m[2]))});
}
}  // namespace

// Owns the hidden window, the GL context and the offscreen target, and acts as the pass that
// renderers draw through. Start must succeed first; Render then clears the target and runs
// DrawCamera for each perspective camera, which sets the camera, light and frustum fields before
// it hands itself to the renderers. DrawUnder and ReadPixels later read the finished target back.
// The per-camera fields are shared by the drawing methods, so those belong inside DrawCamera.
class View3DImpl final : public Pass3D {
public:
    ~View3DImpl() override;
    bool Start(std::string* error);
    void Render(int width, int height);
    void DrawUnder(SDL_Renderer* device, int width, int height);
    Image ReadPixels() const;

    // Valid only while DrawCamera runs: the pointer is null before the first camera and is set
    // back to null after each one.
    const Camera& GetCamera() const override { return *_camera; }
    const glm::mat4& View() const override { return _view; }
    const glm::mat4& Projection() const override { return _projection; }
    const glm::mat4& ViewProjection() const override { return _viewProjection; }
    glm::vec3 CameraPosition() const override { return _cameraPosition; }
    glm::vec3 CameraRight() const override { return _cameraRight; }
    glm::vec3 CameraUp() const override { return _cameraUp; }
    glm::vec3 CameraForward() const override { return _cameraForward; }
    void DrawDynamic(const DynamicVertex* vertices, size_t vertexCount, const uint32_t* indices,
                     size_t indexCount, const Material& material) override;
    glm::vec3 LightDirection() const override { return _lightDirection; }
    glm::vec3 LightColor() const override { return _lightColor; }
    glm::vec3 Ambient() const override { return _ambient; }
    // The dereference rests on Start, which fails the whole view when this default variant does
    // not build.
    const ShaderProgram& LitProgram() override { return *_litPrograms.Get({}); }
    void ApplyFrame(const ShaderProgram& program) const override;
    int ApplyMaterial(const ShaderProgram& program, const Material& material,
                      const MaterialPropertyBlock* block, int firstUnit) override;
    void DrawMesh(const Mesh& mesh, int subMesh, const Material& material,
                  const MaterialPropertyBlock* block, const glm::mat4& model) override;
    void SetBlend(BlendMode mode) override;
    void SetDepthWrite(bool write) override { glDepthMask(write ? GL_TRUE : GL_FALSE); }
    void SetCullBackFaces(bool cull) override {
        if (cull) {
            glEnable(GL_CULL_FACE);
        } else {
            glDisable(GL_CULL_FACE);
        }
    }
    const GpuTexture& TextureFor(const Sprite* sprite) override;
    // Counts what was asked for, whether or not it reaches the device. Triangles left out by
    // culling are counted here and again in CountSkipped, so the number really sent is Triangles
    // less TrianglesSkipped.
    void CountDraw(size_t triangles) override {
        ++_stats.DrawCalls;
        _stats.Triangles += triangles;
    }
    void CountSkipped(size_t triangles) override { _stats.TrianglesSkipped += triangles; }
    void CountParticles(int count) override { _stats.LiveParticles += count; }

    std::string Renderer;
    Render3DStats _stats;
    // When false, InView accepts everything, so no renderer that asks it is culled.
    bool _culling = true;

    bool InView(const glm::vec3& center, float radius) const override;

private:
    void ResizeTarget(int width, int height);
    void DrawCamera(const Camera& camera, int width, int height);

    SDL_Window* _window = nullptr;
    SDL_GLContext _context = nullptr;
    GLuint _fbo = 0, _color = 0, _depth = 0;
    // Size of the target's storage, not of the window. It starts at 0 x 0, which Render never asks
    // for, so the first real frame always allocates.
    int _width = 0, _height = 0;
    bool _drawn = false;           // the target holds a picture
    std::vector<uint8_t> _pixels;  // rows read back when the copy's rows are padded
    SDL_Texture* _copy = nullptr;
    SDL_Renderer* _copyDevice = nullptr;
    int _copyWidth = 0, _copyHeight = 0;

    LitPrograms _litPrograms{kLitVertexMain, "3-D view"};
    std::shared_ptr<GpuTexture> _white;
    // Keyed by the sprite's id. Entries stay until the view is destroyed, so a sprite's picture is
    // uploaded once and reused on later frames.
    std::unordered_map<uint64_t, std::shared_ptr<GpuTexture>> _spriteTextures;

    const Camera* _camera = nullptr;
    glm::mat4 _view{1.0f}, _projection{1.0f}, _viewProjection{1.0f};
    glm::vec3 _cameraPosition{0.0f};
    glm::vec3 _cameraRight{1.0f, 0.0f, 0.0f};
    glm::vec3 _cameraUp{0.0f, 1.0f, 0.0f};
    glm::vec3 _cameraForward{0.0f, 0.0f, 1.0f};
    std::unique_ptr<ShaderProgram> _dynamic;
    GLuint _dynamicVao = 0, _dynamicVbo = 0, _dynamicIbo = 0;
    size_t _dynamicVboBytes = 0, _dynamicIboBytes = 0;
    glm::vec3 _lightDirection{0.0f, -1.0f, 0.0f};
    glm::vec3 _lightColor{0.0f};
    glm::vec3 _ambient{0.0f};
    // Distance holds the squared distance from the camera; it serves for ordering and is not a
    // length.
    struct Sorted {
        const Renderer3D* Item;
        float Distance;
    };
    // These lists are members so that their memory is reused from one camera and frame to the
    // next; DrawCamera empties them before filling them.
    std::vector<Sorted> _opaque;
    std::vector<Sorted> _transparent;
    std::vector<const Camera*> _cameras;
    std::vector<uint8_t> _grouped;  // per opaque renderer: drawn in an earlier one's group
    std::vector<const Renderer3D*> _group;
    glm::vec4 _frustum[6];  // planes of the camera's view, normalized, inside positive
};

View3DImpl::~View3DImpl() {
    // The copy belongs to the SDL renderer it was made on, not to this GL context, so it is
    // released apart from the GL objects below.
    if (_copy != nullptr) {
        SDL_DestroyTexture(_copy);
    }
    if (_context != nullptr) {
        // GL names can be deleted only with their context current. Members are destroyed after
        // this body, when the context is gone, so the programs and textures they own are let go
        // here by hand. A start that failed halfway is covered too, since GL ignores the name 0 in
        // these delete calls.
        SDL_GL_MakeCurrent(_window, _context);
        _litPrograms.Release();
        _dynamic.reset();
        _white.reset();
        glDeleteVertexArrays(1, &_dynamicVao);
        glDeleteBuffers(1, &_dynamicVbo);
        glDeleteBuffers(1, &_dynamicIbo);
        _spriteTextures.clear();
        glDeleteFramebuffers(1, &_fbo);
        glDeleteRenderbuffers(1, &_color);
        glDeleteRenderbuffers(1, &_depth);
        // Clearing the shared state is what lets a later Start pass its check for another open
        // view. This sits inside the context test, so a view refused by that check leaves the open
        // view's state alone.
        Gl().Context = nullptr;
        Gl().Window = nullptr;
        Gl().RendererName.clear();
        Gl().Compute = false;
        SDL_GL_MakeCurrent(_window, nullptr);
        SDL_GL_DeleteContext(_context);
    }
    if (_window != nullptr) {
        SDL_DestroyWindow(_window);
    }
}

bool View3DImpl::Start(std::string* error) {
    // Writes the reason if the caller wants one and returns false, so each failing step can return
    // it directly. Nothing is undone here: the destructor releases whatever was made up to that
    // point.
    const auto fail = [error](const std::string& reason) {
        if (error != nullptr) {
            *error = "3-D view unavailable: " + reason;
        }
        return false;
    };
    // The context is recorded in state shared by the process, which has room for one. The test
    // comes before any window or context is made, so a refused view has nothing of its own to
    // release.
    if (Gl().Context != nullptr) {
        return fail("another 3-D view is open");
    }
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
        return fail("no video subsystem (open a window first)");
    }
#ifdef __EMSCRIPTEN__
    // A page has one canvas, and the 2-D renderer draws into it: a second window for the
    // context would take the canvas over.
    return fail("the browser build draws no 3-D layer");
#endif
    // Loaded once for the process: the driver is costly to load again for the next view, and
    // its allocations stay attributable to it until exit.
    static const bool kept = SDL_GL_LoadLibrary(nullptr) == 0;
    (void)kept;
    // A function's static is initialised once, so the allocator limits are set by the first Start
    // that gets this far and not again.
    static const bool keptMemory = KeepFreedMemory();
    (void)keptMemory;
    // SDL reads these attributes when it creates the window and the context, so they must be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    // Drawing goes to the offscreen target; the window only carries the context.
    _window = SDL_CreateWindow("3-D view", 0, 0, 16, 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (_window == nullptr) {
        return fail(SDL_GetError());
    }
    _context = SDL_GL_CreateContext(_window);
    // Whatever makes a GL context after this one gets SDL's defaults again.
    SDL_GL_ResetAttributes();
    if (_context == nullptr) {
        return fail(SDL_GetError());
    }
    if (SDL_GL_MakeCurrent(_window, _context) != 0) {
        return fail(SDL_GetError());
    }
    GLint major = 0, minor = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    glGetIntegerv(GL_MINOR_VERSION, &minor);
    // The driver may give another version than the one asked for, so the context itself is
    // queried.
    if (major < 3) {
        return fail("GL ES 3 is not supported");
    }
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    // glGetString returns null on an error, and a std::string must not be built from null.
    Renderer = name != nullptr ? name : "";
    GlState& gl = Gl();
    gl.Window = _window;
    gl.Context = _context;
    // Goes up with each context that is made and is not set back by the destructor, so two
    // successive contexts never share a number.
    ++gl.Generation;
    gl.RendererName = Renderer;
    // Compute shaders came with ES 3.1: 3.0 gives false, 3.1 and 3.2 give true.
    gl.Compute = major > 3 || minor >= 1;

    std::string shaderError;
    // Built now so that a driver that cannot compile the shader fails the start with a message;
    // LitProgram relies on it afterwards.
    if (_litPrograms.Get({}, &shaderError) == nullptr) {
        return fail("the lit program does not build: " + shaderError);
    }
    _dynamic = ShaderProgram::Compile(kDynamicVertex, kDynamicFragment, &shaderError);
    if (_dynamic == nullptr) {
        return fail("the unlit program does not build: " + shaderError);
    }
    glGenVertexArrays(1, &_dynamicVao);
    glGenBuffers(1, &_dynamicVbo);
    glGenBuffers(1, &_dynamicIbo);
    // The vertex array records the index buffer bound while it is bound, and each attribute
    // pointer records the vertex buffer bound at that moment. Both buffers must therefore be bound
    // before the pointers are set, and the vertex array is unbound at the end so that later
    // bindings do not alter it.
    glBindVertexArray(_dynamicVao);
    glBindBuffer(GL_ARRAY_BUFFER, _dynamicVbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _dynamicIbo);
    constexpr auto stride = static_cast<GLsizei>(sizeof(DynamicVertex));
    glEnableVertexAttribArray(GpuMesh::kPosition);
    glVertexAttribPointer(GpuMesh::kPosition, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(DynamicVertex, Position)));
    glEnableVertexAttribArray(GpuMesh::kUv);
    glVertexAttribPointer(GpuMesh::kUv, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(DynamicVertex, Uv)));
    glEnableVertexAttribArray(GpuMesh::kColor);
    glVertexAttribPointer(GpuMesh::kColor, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(DynamicVertex, Tint)));
    glBindVertexArray(0);
    // One white texel stands in for a missing texture: multiplying by it leaves a colour
    // unchanged, so shaders need no untextured case.
    const uint8_t white[4] = {255, 255, 255, 255};
    _white = GpuTexture::Create(1, 1, TextureFormat::Rgba8, white);
    glGenFramebuffers(1, &_fbo);
    glGenRenderbuffers(1, &_color);
    glGenRenderbuffers(1, &_depth);
    return true;
}

void View3DImpl::ResizeTarget(int width, int height) {
    // Storage is kept while the size stays the same. A new size leaves the contents undefined,
    // which Render makes good by clearing the whole target straight afterwards.
    if (width == _width && height == _height) {
        return;
    }
    _width = width;
    _height = height;
    glBindRenderbuffer(GL_RENDERBUFFER, _color);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, _depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, _fbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, _color);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, _depth);
}

void View3DImpl::Render(int width, int height) {
    // The counts are reset even when the frame is then refused. In that case the target and _drawn
    // are untouched, so DrawUnder goes on showing the last picture.
    _stats = {};
    if (width <= 0 || height <= 0 || SDL_GL_MakeCurrent(_window, _context) != 0) {
        return;
    }
    ResizeTarget(width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, _fbo);
    glViewport(0, 0, width, height);
    // The last camera of the previous frame left its scissor on, and glClear obeys it; the whole
    // target would not be cleared otherwise.
    glDisable(GL_SCISSOR_TEST);
    Color clear = Color::Black();
    // This colour shows where no camera's rectangle reaches: the sky's colour first, then the main
    // camera's background, then black.
    if (const auto sky = RenderSettings::Skybox()) {
        clear = sky->MainColor();
    } else if (const Camera* main = Camera::Main()) {
        clear = main->BackgroundColor();
    }
    glClearColor(clear.r, clear.g, clear.b, 1.0f);
    // A depth clear is ignored while depth writes are off, so they are turned on first.
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    _cameras.clear();
    for (const Camera* camera : Camera::AllEnabled()) {
        // Orthographic cameras are left out of this view; with no perspective camera the target
        // keeps just the clear colour.
        if (!camera->Orthographic()) {
            _cameras.push_back(camera);
        }
    }
    for (const Camera* camera : _cameras) {
        DrawCamera(*camera, width, height);
    }
    _drawn = true;
}

void View3DImpl::DrawCamera(const Camera& camera, int width, int height) {
    _camera = &camera;
    const glm::vec4 rect = camera.PixelRect();
    const int x = static_cast<int>(std::lround(rect.x));
    const int w = static_cast<int>(std::lround(rect.z));
    const int h = static_cast<int>(std::lround(rect.w));
    // The projection turns the picture upside down, so the read-back's first row is the top:
    // the camera's rectangle is counted from the top as well.
    const int y = height - static_cast<int>(std::lround(rect.y)) - h;
    (void)width;
    // Worked through for a target 600 high: a rectangle with y 0 and height 200 gives 600 - 0 -
    // 200 = 400, so it covers rows 400 to 599, the lowest third of the picture.
    glViewport(x, y, w, h);
    // The viewport does not limit glClear, but the scissor does. Without it each camera would wipe
    // the others' pictures. Where rectangles overlap, the later camera clears colour and depth and
    // so covers the earlier one.
    glEnable(GL_SCISSOR_TEST);
    glScissor(x, y, w, h);
    const Color bg =
        RenderSettings::Skybox() ? RenderSettings::Skybox()->MainColor() : camera.BackgroundColor();
    glClearColor(bg.r, bg.g, bg.b, 1.0f);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    _view = camera.ViewMatrix();
    // The scale by -1 acts after the projection, so a point at height 0.8 in clip space lands at
    // -0.8. Everything derived from this matrix carries the flip, including the frustum planes and
    // the matrices ApplyFrame sends.
    _projection =
        glm::scale(glm::mat4(1.0f), glm::vec3(1.0f, -1.0f, 1.0f)) * camera.ProjectionMatrix();
    _viewProjection = _projection * _view;
    const Transform& eye = camera.GetTransform();
    _cameraPosition = eye.Position();
    _cameraRight = eye.TransformDirection({1.0f, 0.0f, 0.0f});
    _cameraUp = eye.TransformDirection({0.0f, 1.0f, 0.0f});
    _cameraForward = eye.TransformDirection({0.0f, 0.0f, 1.0f});
    if (const Light* light = Light::Main()) {
        _lightDirection = light->Direction();
        const Color c = light->GetColor();
        _lightColor = glm::vec3(c.r, c.g, c.b) * light->Intensity();
    } else {
        // With no main light the colour is zero, so only the ambient term is left; the direction
        // is still a unit vector, so shaders can use it as usual.
        _lightDirection = {0.0f, -1.0f, 0.0f};
        _lightColor = glm::vec3(0.0f);
    }
    const Color ambient = RenderSettings::AmbientLight();
    _ambient = {ambient.r, ambient.g, ambient.b};
    // Each plane is the matrix's fourth row plus or minus one of the first three, from the clip
    // rule -w <= x, y, z <= w. Step 0 is w + x >= 0 and step 3 is w - y >= 0. glm stores columns
    // first, hence m[column][row].
    for (int i = 0; i < 6; ++i) {
        const glm::mat4& m = _viewProjection;
        const float sign = i % 2 == 0 ? 1.0f : -1.0f;
        const int row = i / 2;
        glm::vec4 plane(m[0][3] + sign * m[0][row], m[1][3] + sign * m[1][row],
                        m[2][3] + sign * m[2][row], m[3][3] + sign * m[3][row]);
        // Dividing by the normal's length makes the plane equation give a distance in world units,
        // which InView compares with a radius.
        _frustum[i] = plane / glm::length(glm::vec3(plane));
    }

    // The flip mirrors the winding on screen.
    glFrontFace(GL_CW);
    // Less-or-equal lets a surface drawn later at exactly the same depth pass the test.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);

    _opaque.clear();
    _transparent.clear();
    for (const Renderer3D* r : Renderer3D::AllEnabled()) {
        const glm::vec3 p = r->SortPoint();
        // The square root is not needed, since squaring keeps the order of distances.
        const float distance = glm::dot(p - _cameraPosition, p - _cameraPosition);
        if (r->RenderQueue() == Renderer3D::Queue::Opaque) {
            _opaque.push_back({r, distance});
        } else {
            _transparent.push_back({r, distance});
        }
    }
    // Opaque ones nearest first, so the depth test spares the shading of what they hide.
    std::sort(_opaque.begin(), _opaque.end(), [](const Sorted& a, const Sorted& b) {
        if (a.Distance != b.Distance) {
            return a.Distance < b.Distance;
        }
        // Equal distances fall back to the instance id, so the order does not depend on how
        // std::sort treats ties and does not flicker between frames.
        return a.Item->InstanceId() < b.Item->InstanceId();
    });
    std::sort(_transparent.begin(), _transparent.end(), [](const Sorted& a, const Sorted& b) {
        if (a.Distance != b.Distance) {
            // Farthest first, since alpha blending needs what lies behind to be in the target
            // already.
            return a.Distance > b.Distance;
        }
        return a.Item->InstanceId() < b.Item->InstanceId();
    });
    // The flags run parallel to _opaque by index, so they are set up after the sort and hold for
    // this camera only.
    _grouped.assign(_opaque.size(), 0);
    for (size_t i = 0; i < _opaque.size(); ++i) {
        if (_grouped[i] != 0) {
            continue;
        }
        // Set again for every draw, because a renderer can change blending, depth writes and
        // culling through the pass while it draws.
        SetBlend(BlendMode::Opaque);
        glDepthMask(GL_TRUE);
        glEnable(GL_CULL_FACE);
        const Renderer3D& first = *_opaque[i].Item;
        if (!first.Groups()) {
            first.Draw(*this);
            continue;
        }
        // The nearest ungrouped renderer gathers every later one that can share its draw. With A1,
        // B, A2 sorted by distance, A1 takes A2 along and flags it, then B is drawn and A2 is
        // skipped. A2 thus comes ahead of its place in the order, which the depth test makes
        // harmless for opaque surfaces.
        _group.assign(1, &first);
        for (size_t j = i + 1; j < _opaque.size(); ++j) {
            const Renderer3D& other = *_opaque[j].Item;
            if (_grouped[j] == 0 && other.Groups() && first.DrawsWith(other)) {
                _group.push_back(&other);
                _grouped[j] = 1;
            }
        }
        first.DrawGroup(*this, _group);
    }
    for (const Sorted& s : _transparent) {
        SetBlend(BlendMode::Alpha);
        // Transparent surfaces are still tested against the opaque depth but do not write their
        // own, so they cannot cut one another out.
        glDepthMask(GL_FALSE);
        glEnable(GL_CULL_FACE);
        s.Item->Draw(*this);
    }
    glDepthMask(GL_TRUE);
    glBindVertexArray(0);
    // The camera is borrowed for this call; clearing the pointer keeps a stale one from outliving
    // it.
    _camera = nullptr;
}

void View3DImpl::SetBlend(BlendMode mode) {
    switch (mode) {
        case BlendMode::Opaque:
            glDisable(GL_BLEND);
            break;
        case BlendMode::Alpha:
            glEnable(GL_BLEND);
            // Colour blends by alpha; the target's alpha stays opaque.
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
            break;
        case BlendMode::Additive:
            glEnable(GL_BLEND);
            // Adds the source scaled by its alpha and keeps all of what is there: 0.8 at alpha
            // 0.25 adds 0.2. The factors zero and one for alpha keep the target's own value, as in
            // the case above.
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
            break;
    }
}

void View3DImpl::ApplyFrame(const ShaderProgram& program) const {
    // These are the values DrawCamera worked out for the current camera, so the call belongs
    // inside a pass; the callers here make the program current first.
    program.SetMat4(program.Uniform("u_ViewProj"), _viewProjection);
    program.SetMat4(program.Uniform("u_View"), _view);
    program.SetMat4(program.Uniform("u_Proj"), _projection);
    program.SetVec3(program.Uniform("u_CameraPos"), _cameraPosition);
    program.SetVec3(program.Uniform("u_LightDir"), _lightDirection);
    program.SetVec3(program.Uniform("u_LightColor"), _lightColor);
    program.SetVec3(program.Uniform("u_Ambient"), _ambient);
    program.SetFloat(program.Uniform("u_Time"), static_cast<float>(Time::TimeSinceStart()));
}

int View3DImpl::ApplyMaterial(const ShaderProgram& program, const Material& material,
                              const MaterialPropertyBlock* block, int firstUnit) {
    // Texture units are handed out in the order of the program's samplers. Two samplers from unit
    // 0 take 0 and 1, and the method returns 2, the first free unit, where a caller can bind
    // textures of its own.
    int unit = firstUnit;
    const auto& uniforms = program.ActiveUniforms();
    const auto& ids = program.UniformPropertyIds();
    for (size_t i = 0; i < uniforms.size(); ++i) {
        const int id = ids[i];
        // A uniform without a property id is not a material value and is left untouched.
        if (id < 0) {
            continue;
        }
        const ShaderProgram::ActiveUniform& u = uniforms[i];
        switch (u.Kind) {
            case ShaderProgram::UniformKind::Float: {
                // A value in the property block wins over the material's, here and in the cases
                // below.
                const float* v = block != nullptr ? block->FindFloat(id) : nullptr;
                program.SetFloat(u.Location, v != nullptr ? *v : material.GetFloat(id));
                break;
            }
            case ShaderProgram::UniformKind::Vec4: {
                const glm::vec4* v = block != nullptr ? block->FindVector(id) : nullptr;
                if (v != nullptr) {
                    program.SetVec4(u.Location, *v);
                } else if (u.Name.ends_with("_ST")) {
                    const int texture = Material::PropertyToID(
                        std::string_view(u.Name).substr(0, u.Name.size() - 3));
                    const glm::vec2 s = material.GetTextureScale(texture);
                    const glm::vec2 o = material.GetTextureOffset(texture);
                    program.SetVec4(u.Location, {s.x, s.y, o.x, o.y});
                } else {
                    const Color c = material.GetColor(id);
                    program.SetVec4(u.Location, {c.r, c.g, c.b, c.a});
                }
                break;
            }
            case ShaderProgram::UniformKind::Sampler2D: {
                const GpuTexture* t = block != nullptr ? block->FindTexture(id) : nullptr;
                if (t == nullptr) {
                    const auto sprite = material.GetTexture(id);
                    t = &TextureFor(sprite.get());
                }
                t->Bind(unit);
                program.SetInt(u.Location, unit);
                ++unit;
                break;
            }
            default:
                break;
        }
    }
    // Leaves unit 0 active, so later texture calls that do not choose a unit are not affected by
    // how many samplers this program had.
    glActiveTexture(GL_TEXTURE0);
    return unit;
}

void View3DImpl::DrawMesh(const Mesh& mesh, int subMesh, const Material& material,
                          const MaterialPropertyBlock* block, const glm::mat4& model) {
    GpuMesh* device = mesh.DeviceMesh();
    if (device == nullptr) {
        return;
    }
    const Mesh::SubMesh range = mesh.GetSubMesh(subMesh);
    if (range.IndexCount == 0) {
        return;
    }
    // Counted before the view test, so a culled mesh still shows as a draw. With 300 indices a
    // culled mesh adds 100 both to the triangles and to the skipped ones.
    CountDraw(range.IndexCount / 3);
    const Bounds bounds = mesh.GetBounds();
    // The sphere around the bounds has half the box's diagonal as radius: a box of 2 x 2 x 2 gives
    // about 1.73. Taking the largest scale keeps the sphere big enough when the axes are scaled
    // unevenly.
    if (!InView(glm::vec3(model * glm::vec4(bounds.Center(), 1.0f)),
                glm::length(bounds.Size()) * 0.5f * MaxScale(model))) {
        _stats.TrianglesSkipped += range.IndexCount / 3;
        return;
    }
    const ShaderProgram* variant =
        _litPrograms.Get(LitVariantFor(material, block, device->HasColors()));
    if (variant == nullptr) {
        return;
    }
    const ShaderProgram& program = *variant;
    program.Use();
    ApplyFrame(program);
    ApplyMaterial(program, material, block, 0);
    program.SetMat4(program.Uniform("u_ModelViewProj"), _viewProjection * model);
    // Normals need the inverse transpose to stay perpendicular under uneven scale: stretching x by
    // 2 must halve the normal's x. The shader has to normalise if it needs unit length.
    program.SetMat3(program.Uniform("u_NormalMatrix"), glm::inverseTranspose(glm::mat3(model)));
    device->Draw(range.FirstIndex, range.IndexCount);
}

bool View3DImpl::InView(const glm::vec3& center, float radius) const {
    if (!_culling) {
        return true;
    }
    for (const glm::vec4& plane : _frustum) {
        // The sphere is out once it lies wholly behind one plane. The slack favours drawing: a
        // radius of 10 is rejected only beyond 10.01001 behind. A sphere near a corner can be
        // outside the view and still pass, which costs a draw but loses nothing.
        if (glm::dot(glm::vec3(plane), center) + plane.w < -radius * 1.001f - 1e-5f) {
            return false;
        }
    }
    return true;
}

void View3DImpl::DrawDynamic(const DynamicVertex* vertices, size_t vertexCount,
                             const uint32_t* indices, size_t indexCount, const Material& material) {
    if (vertexCount == 0 || indexCount == 0) {
        return;
    }
    _dynamic->Use();
    ApplyFrame(*_dynamic);
    ApplyMaterial(*_dynamic, material, nullptr, 0);
    glBindVertexArray(_dynamicVao);
    // The vertex array does not hold the GL_ARRAY_BUFFER binding, so it is made again for the
    // refill. The index buffer's binding comes back with the vertex array.
    glBindBuffer(GL_ARRAY_BUFFER, _dynamicVbo);
    RefillStreamBuffer(GL_ARRAY_BUFFER, _dynamicVboBytes, vertices,
                       vertexCount * sizeof(DynamicVertex));
    RefillStreamBuffer(GL_ELEMENT_ARRAY_BUFFER, _dynamicIboBytes, indices,
                       indexCount * sizeof(uint32_t));
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indexCount), GL_UNSIGNED_INT, nullptr);
    glBindVertexArray(0);
    CountDraw(indexCount / 3);
}

const GpuTexture& View3DImpl::TextureFor(const Sprite* sprite) {
    // No sprite or an empty picture gives the white texel, so the result can be bound without a
    // check.
    if (sprite == nullptr || sprite->GetImage().Empty()) {
        return *_white;
    }
    auto& slot = _spriteTextures[sprite->Id()];
    if (slot == nullptr) {
        const Image& image = sprite->GetImage();
        // Uv (0, 0) is the picture's lower left: the bottom row goes first.
        std::vector<Rgba8> rows(static_cast<size_t>(image.Width()) * image.Height());
        // For a picture three rows high, row 0 takes the picture's row 2, row 1 its row 1 and row
        // 2 its row 0.
        for (int row = 0; row < image.Height(); ++row) {
            std::memcpy(&rows[static_cast<size_t>(row) * image.Width()],
                        &image.At(0, image.Height() - 1 - row),
                        static_cast<size_t>(image.Width()) * sizeof(Rgba8));
        }
        slot = GpuTexture::Create(image.Width(), image.Height(), TextureFormat::Rgba8, rows.data());
        if (slot == nullptr) {
            // A failed upload leaves no empty entry behind; the sprite draws white now and the
            // upload is tried again next time.
            _spriteTextures.erase(sprite->Id());
            return *_white;
        }
    }
    return *slot;
}

void View3DImpl::DrawUnder(SDL_Renderer* device, int width, int height) {
    if (!_drawn || device == nullptr) {
        return;
    }
    // A streaming texture has a fixed size and belongs to one SDL renderer, so a change of either
    // means a new one. If creation fails, _copy stays null and the next call tries again.
    if (_copy == nullptr || _copyDevice != device || _copyWidth != _width ||
        _copyHeight != _height) {
        if (_copy != nullptr) {
            SDL_DestroyTexture(_copy);
        }
        _copy = SDL_CreateTexture(device, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING,
                                  _width, _height);
        _copyDevice = device;
        _copyWidth = _width;
        _copyHeight = _height;
        if (_copy == nullptr) {
            return;
        }
        SDL_SetTextureBlendMode(_copy, SDL_BLENDMODE_NONE);
    }
    // Read straight into the texture's memory: the picture is already top row first.
    void* memory = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(_copy, nullptr, &memory, &pitch) != 0) {
        return;
    }
    // After the lock: locking may flush the renderer's queue, and a GL renderer then makes its
    // own context current.
    if (SDL_GL_MakeCurrent(_window, _context) != 0) {
        // Every path after a successful lock must unlock the texture before leaving.
        SDL_UnlockTexture(_copy);
        return;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, _fbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    const size_t row = static_cast<size_t>(_width) * 4;
    // SDL may pad its rows, while glReadPixels here writes them tightly at four bytes a pixel. At
    // a width of 300 a row is 1200 bytes; a pitch of 1200 is read in place, whereas 1280 goes
    // through _pixels and is copied row by row.
    if (static_cast<size_t>(pitch) == row) {
        glReadPixels(0, 0, _width, _height, GL_RGBA, GL_UNSIGNED_BYTE, memory);
    } else {
        _pixels.resize(row * static_cast<size_t>(_height));
        glReadPixels(0, 0, _width, _height, GL_RGBA, GL_UNSIGNED_BYTE, _pixels.data());
        for (int y = 0; y < _height; ++y) {
            std::memcpy(static_cast<uint8_t*>(memory) + static_cast<size_t>(y) * pitch,
                        _pixels.data() + static_cast<size_t>(y) * row, row);
        }
    }
    SDL_UnlockTexture(_copy);
    const SDL_Rect whole{0, 0, width, height};
    // The copy is stretched to the given size and, with blending off, replaces what is there, so
    // anything meant to lie on top must be drawn afterwards.
    SDL_RenderCopy(device, _copy, nullptr, &whole);
}

Image View3DImpl::ReadPixels() const {
    // Gives an empty image until a frame has been rendered. The size is the target's, and the
    // flipped projection makes the first row the top one.
    if (!_drawn || SDL_GL_MakeCurrent(_window, _context) != 0) {
        return {};
    }
    Image image(_width, _height);
    glBindFramebuffer(GL_FRAMEBUFFER, _fbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, _width, _height, GL_RGBA, GL_UNSIGNED_BYTE, image.Data());
    return image;
}

}  // namespace detail

namespace {
// A borrowed pointer: the caller of Create owns the view, and its destructor clears this.
const View3D* g_current = nullptr;
std::string& LastErrorText() {
    static std::string text;
    return text;
}
}  // namespace

std::unique_ptr<View3D> View3D::Create(std::string* error) {
    std::unique_ptr<View3D> view(new View3D());
    view->_impl = std::make_unique<detail::View3DImpl>();
    std::string reason;
    // On failure the half-started view is destroyed on return, which releases its window and
    // context; the reason stays available through LastError. A later success clears that text.
    if (!view->_impl->Start(&reason)) {
        LastErrorText() = reason;
        if (error != nullptr) {
            *error = reason;
        }
        return nullptr;
    }
    LastErrorText().clear();
    g_current = view.get();
    return view;
}

const View3D* View3D::Current() {
    return g_current;
}

const std::string& View3D::LastError() {
    return LastErrorText();
}

bool View3D::Needed() {
    return !Renderer3D::AllEnabled().empty();
}

View3D::~View3D() {
    // A view that failed to start is destroyed too but never became current, so the test keeps it
    // from clearing the pointer to a view that is open.
    if (g_current == this) {
        g_current = nullptr;
    }
}

void View3D::Render(int width, int height) {
    const DrawnPoses drawn;  // interpolated bodies are drawn between their steps
    _impl->Render(width, height);
}

void View3D::DrawUnder(SDL_Renderer* device, int width, int height) {
    _impl->DrawUnder(device, width, height);
}

Image View3D::ReadPixels() const {
    return _impl->ReadPixels();
}

void View3D::Finish() const {
    // glFinish waits until the device has completed the work issued so far, and it needs a current
    // context to act on.
    if (Gpu::MakeCurrent()) {
        glFinish();
    }
}

void View3D::SetCulling(bool on) {
    _impl->_culling = on;
}

const std::string& View3D::RendererName() const {
    return _impl->Renderer;
}

const Render3DStats& View3D::LastStats() const {
    // A reference to the live counters: the next Render resets them, so copy them to keep a
    // frame's numbers.
    return _impl->_stats;
}

}  // namespace Engine
