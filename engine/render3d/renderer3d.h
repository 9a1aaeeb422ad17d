// Renderer3D: the base of everything drawn in the 3-D layer, and the registry the 3-D view draws.
//
// Adding a renderer kind (a skinned mesh, an instanced crowd, particles):
//   1. Derive from Renderer3D in a public header free of GL; keep the device work in a .cpp under
//      engine/render3d/detail/ (or your own detail/ folder), which may include <GLES3/gl31.h>.
//   2. Override Draw(Pass3D&). The 3-D view's GL context is current there, the frame's target is
//      bound, depth testing is on and the blend state is set for the renderer's Queue(). Read the
//      scene, never change it; caches of device objects may be `mutable`.
//   3. Draw with Pass3D's helpers (DrawMesh for the standard lit look) or with your own
//      ShaderProgram (gpu.h): Pass3D::ApplyFrame sets the camera and light uniforms, ApplyMaterial
//      sets every uniform named as a material property ("_Color", "_MainTex", "_Offset", ...).
//      Count each draw with Pass3D::CountDraw so the view's statistics stay true.
//   4. Upload meshes with Mesh::DeviceMesh() (extra vertex streams through GpuMesh) and data with
//      GpuTexture (RGBA8, RGBA16F, RGBA32F). Compute programs (ES 3.1) are available where
//      Gpu::ComputeSupported(); outside Draw, call Gpu::MakeCurrent() before any GL work.
// Nothing registers by hand: an enabled Renderer3D on an active object is drawn by every enabled
// perspective camera, and the first one enabled makes the 3-D view's context.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/component.h"

namespace Engine {

class Pass3D;

class Renderer3D : public Behaviour {
    ENGINE_TYPE(Engine::Renderer3D, Behaviour)
public:
    // Opaque renderers draw first, nearest first; transparent ones after, farthest first.
    enum class Queue : uint8_t { Opaque, Transparent };
    virtual Queue RenderQueue() const { return Queue::Opaque; }
    // The point whose distance from the camera orders the drawing.
    virtual glm::vec3 SortPoint() const;
    virtual void Draw(Pass3D& pass) const = 0;
    // Opaque renderers that draw alike (same kind, mesh, material, ...) may be drawn in one
    // call: where Groups() and DrawsWith say so, the view hands the nearest of them every member,
    // nearest first, and draws none of them one by one.
    virtual bool Groups() const { return false; }
    virtual bool DrawsWith(const Renderer3D& other) const;
    virtual void DrawGroup(Pass3D& pass, std::span<const Renderer3D* const> group) const;

    // Enabled renderers on active objects, in no particular order.
    static const std::vector<Renderer3D*>& AllEnabled();

    ~Renderer3D() override;

protected:
    Renderer3D() = default;
    void OnEnable() final;
    void OnDisable() final;
    virtual void OnRendererEnable() {}
    virtual void OnRendererDisable() {}

private:
    void Unlist();
    int _registryIndex = -1;
};

}  // namespace Engine
