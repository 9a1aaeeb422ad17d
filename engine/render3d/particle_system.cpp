// ParticleSystem: emission over cycles of the duration, simple motion, camera-facing quads.
#include "engine/render3d/particle_system.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/render/material.h"

namespace Engine {
namespace {
// Runs a particle effect on the CPU, from birth to drawn quads. Play, or an enable with
// PlayOnAwake, leads to PlaySelf, which seeds the generator and resets the cycle clock; each
// Update then calls Simulate, which ages and moves the living particles before emitting new ones.
// Draw reads that same particle list and builds four vertices per particle. Emission and life are
// tracked apart: a system can stop emitting and keep playing until its last particle dies.
constexpr float kGravity = 9.81f;

Color Lerp(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}
Color Multiply(Color a, Color b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

// One material shared by every system that has none of its own, so a change made to it shows in
// all of them.
const std::shared_ptr<Material>& DefaultParticleMaterial() {
    static const std::shared_ptr<Material> material =
        std::make_shared<Material>("Particles/Default");
    return material;
}
}  // namespace

ParticleSystem::ParticleSystem() : _material(DefaultParticleMaterial()) {}

void ParticleSystem::SetSharedMaterial(std::shared_ptr<Material> material) {
    _material = material != nullptr ? std::move(material) : DefaultParticleMaterial();
}

// Visits this system first, then descends through all child objects, including those without a
// system, so one deeper down is still reached. Other systems on this same object are not visited.
template <class F>
void ParticleSystem::ForEach(bool withChildren, F&& f) {
    f(*this);
    if (!withChildren) {
        return;
    }
    // Depth first through the children, without a list.
    struct Walk {
        static void Children(const GameObject& go, F& visit) {
            for (const auto& child : go.Children()) {
                for (const auto& c : child->Components()) {
                    if (auto* system = dynamic_cast<ParticleSystem*>(c.get())) {
                        visit(*system);
                    }
                }
                Children(*child, visit);
            }
        }
    };
    Walk::Children(GetGameObject(), f);
}

void ParticleSystem::Play(bool withChildren) {
    ForEach(withChildren, [](ParticleSystem& s) { s.PlaySelf(); });
}

// Does nothing while already emitting, so a repeated Play does not restart the cycle. After a stop
// it starts again from time zero, and particles still in flight are kept.
void ParticleSystem::PlaySelf() {
    _pendingPlay = false;
    if (_playing && _emitting) {
        return;
    }
    // Seeding on each start is what makes a fixed RandomSeed repeat the same sequence of draws.
    _random.seed(UseAutoRandomSeed ? static_cast<uint32_t>(Random::Generator()()) : RandomSeed);
    _time = 0.0f;
    _emitCarry = 0.0f;
    _playing = true;
    _emitting = true;
    _particles.reserve(static_cast<size_t>(std::max(Main.MaxParticles, 0)));
}

void ParticleSystem::Stop(bool withChildren, ParticleStopBehavior behavior) {
    ForEach(withChildren, [behavior](ParticleSystem& s) {
        s._emitting = false;
        // Cancels a start still waiting for the next update, which would otherwise undo this stop.
        s._pendingPlay = false;
        if (behavior == ParticleStopBehavior::StopEmittingAndClear) {
            s._particles.clear();
            s._playing = false;
        }
    });
}

// Removes the particles but leaves the playing and emitting flags alone, so an emitting system
// goes on filling up.
void ParticleSystem::Clear(bool withChildren) {
    ForEach(withChildren, [](ParticleSystem& s) { s._particles.clear(); });
}

bool ParticleSystem::IsAlive(bool withChildren) const {
    bool alive = false;
    // The cast only lets a const method share ForEach; the visitor reads and changes nothing.
    const_cast<ParticleSystem*>(this)->ForEach(withChildren, [&alive](ParticleSystem& s) {
        alive = alive || s.IsEmitting() || !s._particles.empty();
    });
    return alive;
}

void ParticleSystem::OnRendererEnable() {
    // Started by the next update, so settings made right after adding the system count.
    _playing = false;
    _emitting = false;
    _particles.clear();
    _pendingPlay = Main.PlayOnAwake;
}

void ParticleSystem::Update() {
    if (_pendingPlay) {
        PlaySelf();
    }
    Simulate(static_cast<float>(Engine::Time::DeltaTime()));
}

// Keeps the top 24 of 32 bits, as many as a float holds exactly, and divides by 2^24. The largest
// result is 16777215/16777216, so 1 is never returned.
float ParticleSystem::Random01() {
    return static_cast<float>(_random() >> 8) * (1.0f / 16777216.0f);
}

float ParticleSystem::Range(const MinMaxFloat& range) {
    return range.Min + (range.Max - range.Min) * Random01();
}

void ParticleSystem::Emit(int count) {
    for (int i = 0; i < count; ++i) {
        EmitOne();
    }
}

void ParticleSystem::EmitOne() {
    // A full system drops the request before drawing any random numbers. Below, the order of the
    // draws is part of what a fixed seed reproduces, so reordering them changes the effect.
    if (static_cast<int>(_particles.size()) >= Main.MaxParticles) {
        return;
    }
    constexpr float pi = std::numbers::pi_v<float>;
    // A point on the disc and a direction in the cone around local up.
    const float around = Random01() * 2.0f * pi;
    // The square root spreads points evenly over the disc's area: a draw of 0.25 lands at half the
    // radius, and the inner half holds a quarter of the area. Without it they would crowd the
    // centre.
    const float reach = std::sqrt(Random01()) * Shape.Radius;
    const float tilt = glm::radians(std::clamp(Shape.Angle, 0.0f, 180.0f)) * std::sqrt(Random01());
    const float heading = Random01() * 2.0f * pi;
    const glm::vec3 from(std::cos(around) * reach, 0.0f, std::sin(around) * reach);
    const glm::vec3 direction(std::sin(tilt) * std::cos(heading), std::cos(tilt),
                              std::sin(tilt) * std::sin(heading));
    Particle p;
    // The floor keeps Draw's division of age by lifetime away from zero.
    p.Lifetime = std::max(Range(Main.StartLifetime), 1e-4f);
    p.Size = Range(Main.StartSize);
    p.Tint = Main.StartColor;
    p.Position = from;
    p.Velocity = direction * Range(Main.StartSpeed);
    // World particles are converted once, at birth, and no longer follow the object; local ones
    // stay in its space until Draw.
    if (Main.SimulationSpace == ParticleSpace::World) {
        const Transform& t = GetTransform();
        p.Position = t.TransformPoint(from);
        p.Velocity = t.TransformDirection(p.Velocity);
    }
    _particles.push_back(p);
}

void ParticleSystem::Simulate(float dt) {
    if (dt <= 0.0f) {
        return;
    }
    glm::vec3 gravity(0.0f, -kGravity * Main.GravityModifier, 0.0f);
    if (Main.SimulationSpace == ParticleSpace::Local) {
        // Local velocities turn with the object, so world-down is rotated into its space first;
        // otherwise a tilted object's particles would fall sideways.
        gravity = glm::inverse(GetTransform().Rotation()) * gravity;
    }
    // One pass that keeps the order (the oldest draw first, as they were emitted).
    size_t kept = 0;
    for (size_t i = 0; i < _particles.size(); ++i) {
        Particle p = _particles[i];
        p.Age += dt;
        if (p.Age >= p.Lifetime) {
            continue;
        }
        p.Velocity += gravity * dt;
        p.Position += p.Velocity * dt;
        // Survivors slide down over the dead. As kept never passes i, no unread particle is
        // overwritten: if the middle of three dies, the third moves to slot 1.
        _particles[kept++] = p;
    }
    _particles.resize(kept);
    if (_emitting) {
        const float duration = std::max(Main.Duration, 1e-4f);
        float left = dt;
        // Splits the frame at cycle ends. With a duration of 5, a clock at 4.9 and a dt of 0.3, it
        // emits for 0.1, wraps to zero, then emits for the remaining 0.2.
        while (left > 0.0f && _emitting) {
            const float step = std::min(left, duration - _time);
            if (Emission.Enabled) {
                _emitCarry += Emission.RateOverTime * step;
                // A hair over, so sixty sixtieths make one.
                const int n = static_cast<int>(_emitCarry + 1e-4f);
                // The fraction carries over: 10 per second at 0.016 s adds 0.16 a frame, so the
                // seventh frame reaches 1.12, emits one and keeps 0.12.
                _emitCarry -= static_cast<float>(n);
                Emit(n);
                for (const ParticleBurst& b : Emission.Bursts) {
                    // The window includes its start but not its end, so a burst on the seam
                    // between two steps fires once.
                    if (b.Time >= _time && b.Time < _time + step) {
                        Emit(b.Count);
                    }
                }
            }
            _time += step;
            left -= step;
            if (_time >= duration) {
                if (Main.Looping) {
                    _time = 0.0f;
                } else {
                    _time = duration;
                    _emitting = false;
                }
            }
        }
    }
    if (!_emitting && _particles.empty()) {
        _playing = false;
    }
}

void ParticleSystem::Draw(Pass3D& pass) const {
    if (_particles.empty()) {
        return;
    }
    const size_t n = _particles.size();
    _vertices.resize(n * 4);
    // Indices depend only on the quad's number, so the buffer grows and is never rebuilt; quad 1
    // is 4, 5, 6, 4, 6, 7. It may be longer than needed, hence the explicit n * 6 in the draw
    // call.
    if (_indices.size() < n * 6) {
        const size_t from = _indices.size() / 6;
        _indices.resize(n * 6);
        for (size_t q = from; q < n; ++q) {
            const auto b = static_cast<uint32_t>(q * 4);
            const uint32_t quad[6] = {b, b + 1, b + 2, b, b + 2, b + 3};
            std::copy(std::begin(quad), std::end(quad), _indices.begin() + q * 6);
        }
    }
    const bool local = Main.SimulationSpace == ParticleSpace::Local;
    const glm::mat4 toWorld = GetTransform().LocalToWorldMatrix();
    const glm::vec3 right = pass.CameraRight();
    const glm::vec3 up = pass.CameraUp();
    for (size_t i = 0; i < n; ++i) {
        const Particle& p = _particles[i];
        const float life = p.Age / p.Lifetime;
        Color tint = p.Tint;
        if (ColorOverLifetime.Enabled) {
            tint = Multiply(tint, Lerp(ColorOverLifetime.Start, ColorOverLifetime.End, life));
        }
        float size = p.Size;
        if (SizeOverLifetime.Enabled) {
            size *= SizeOverLifetime.Start + (SizeOverLifetime.End - SizeOverLifetime.Start) * life;
        }
        // Only the centre goes through the object's matrix, so the object's scale spreads local
        // particles apart without enlarging their quads.
        const glm::vec3 centre =
            local ? glm::vec3(toWorld * glm::vec4(p.Position, 1.0f)) : p.Position;
        const glm::vec3 r = right * (size * 0.5f);
        const glm::vec3 u = up * (size * 0.5f);
        DynamicVertex* v = &_vertices[i * 4];
        v[0] = {centre - r - u, {0.0f, 0.0f}, tint};
        v[1] = {centre + r - u, {1.0f, 0.0f}, tint};
        v[2] = {centre + r + u, {1.0f, 1.0f}, tint};
        v[3] = {centre - r + u, {0.0f, 1.0f}, tint};
    }
    pass.SetBlend(_blend);
    pass.SetDepthWrite(false);
    pass.SetCullBackFaces(false);
    pass.DrawDynamic(_vertices.data(), _vertices.size(), _indices.data(), n * 6, *_material);
    pass.CountParticles(static_cast<int>(n));
}

}  // namespace Engine
