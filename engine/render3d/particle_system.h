// ParticleSystem: emits, moves and draws particles as quads facing the camera: duration and
// looping, start lifetime, speed, size and colour, emission rate and bursts, gravity, colour and
// size over each particle's life; play, stop, clear and alive, each with the children's systems.
#pragma once

#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/render/color.h"
#include "engine/render3d/pass3d.h"
#include "engine/render3d/renderer3d.h"

namespace Engine {

class Material;

// A value drawn at random between two bounds (equal bounds: a constant).
struct MinMaxFloat {
    float Min = 1.0f;
    float Max = 1.0f;
    float ConstantMax() const { return Max; }
};

struct ParticleBurst {
    float Time = 0.0f;  // seconds into each cycle of the duration
    int Count = 10;
};

enum class ParticleStopBehavior { StopEmittingAndClear, StopEmitting };
enum class ParticleSpace { Local, World };

class ParticleSystem final : public Renderer3D {
    ENGINE_TYPE(Engine::ParticleSystem, Renderer3D)
public:
    struct MainModule {
        float Duration = 5.0f;  // seconds of one emission cycle
        bool Looping = true;
        MinMaxFloat StartLifetime{5.0f, 5.0f};
        MinMaxFloat StartSpeed{5.0f, 5.0f};
        MinMaxFloat StartSize{1.0f, 1.0f};
        Color StartColor = Color::White();
        float GravityModifier = 0.0f;  // times 9.81 units per second squared, downwards
        int MaxParticles = 1000;
        bool PlayOnAwake = true;  // plays whenever the system is enabled
        ParticleSpace SimulationSpace = ParticleSpace::Local;
    };
    struct EmissionModule {
        bool Enabled = true;
        float RateOverTime = 10.0f;  // particles per second
        std::vector<ParticleBurst> Bursts;
    };
    // Particles leave from a disc of `Radius` around the object's origin, within a cone of
    // `Angle` degrees around its up (+y) axis.
    struct ShapeModule {
        float Angle = 25.0f;
        float Radius = 0.2f;
    };
    // Multiplies the start colour, from Start at birth to End at death.
    struct ColorOverLifetimeModule {
        bool Enabled = false;
        Color Start = Color::White();
        Color End = Color(1.0f, 1.0f, 1.0f, 0.0f);
    };
    // Multiplies the start size, from Start at birth to End at death.
    struct SizeOverLifetimeModule {
        bool Enabled = false;
        float Start = 1.0f;
        float End = 1.0f;
    };

    MainModule Main;
    EmissionModule Emission;
    ShapeModule Shape;
    ColorOverLifetimeModule ColorOverLifetime;
    SizeOverLifetimeModule SizeOverLifetime;
    // With an automatic seed each play draws its seed from the game's generator (itself seeded
    // by the run), otherwise every play repeats the same particles.
    bool UseAutoRandomSeed = true;
    uint32_t RandomSeed = 0;

    ParticleSystem();

    void Play(bool withChildren = true);
    void Stop(bool withChildren = true,
              ParticleStopBehavior behavior = ParticleStopBehavior::StopEmitting);
    void Clear(bool withChildren = true);
    // Emitting, or particles still alive (here or, with children, in any child system).
    bool IsAlive(bool withChildren = true) const;
    bool IsPlaying() const { return _playing || _pendingPlay; }
    bool IsEmitting() const { return _emitting || _pendingPlay; }
    int ParticleCount() const { return static_cast<int>(_particles.size()); }
    // Seconds into the current cycle.
    float Time() const { return _time; }
    // Emits `count` particles now (outside the emission module).
    void Emit(int count);
    // Moves the system on by `dt` seconds (Update does this with the frame's game time).
    void Simulate(float dt);

    // The material particles are drawn with ("_MainTex" times "_Color" times their colour).
    const std::shared_ptr<Material>& SharedMaterial() const { return _material; }
    void SetSharedMaterial(std::shared_ptr<Material> material);
    BlendMode Blend() const { return _blend; }
    void SetBlend(BlendMode mode) { _blend = mode; }

    struct Particle {
        glm::vec3 Position{0.0f};  // in the simulation space
        glm::vec3 Velocity{0.0f};
        float Age = 0.0f;
        float Lifetime = 1.0f;
        float Size = 1.0f;
        Color Tint = Color::White();
    };
    const std::vector<Particle>& Particles() const { return _particles; }

    Queue RenderQueue() const override { return Queue::Transparent; }
    void Draw(Pass3D& pass) const override;

protected:
    void OnRendererEnable() override;
    void Update() override;

private:
    template <class F>
    void ForEach(bool withChildren, F&& f);
    void PlaySelf();
    void EmitOne();
    float Random01();
    float Range(const MinMaxFloat& range);

    std::vector<Particle> _particles;
    std::mt19937 _random;
    float _time = 0.0f;
    float _emitCarry = 0.0f;
    bool _playing = false;
    bool _emitting = false;
    bool _pendingPlay = false;  // playing on awake, from the next update
    BlendMode _blend = BlendMode::Alpha;
    std::shared_ptr<Material> _material;
    mutable std::vector<DynamicVertex> _vertices;
    mutable std::vector<uint32_t> _indices;
};

}  // namespace Engine
