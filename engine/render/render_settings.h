// RenderSettings: scene-wide look: the sky material (its colour clears the screen), linear fog and
// the ambient light of the 3-D layer.
#pragma once

#include <memory>

#include "engine/render/color.h"

namespace Engine {

class Material;

class RenderSettings {
public:
    static bool Fog();
    static void SetFog(bool on);
    static Color FogColor();
    static void SetFogColor(Color color);
    // Linear fog by distance from the camera plane: none before start, all fog colour at end.
    static float FogStartDistance();
    static float FogEndDistance();
    static void SetFogDistances(float start, float end);

    // The sky material, or null. Its "_Color" is the clear colour of every frame; without a
    // sky each camera clears to its own background colour.
    static std::shared_ptr<Material> Skybox();
    static void SetSkybox(std::shared_ptr<Material> sky);

    // Light every lit 3-D surface gets from all sides, added to the directional light's.
    static Color AmbientLight();
    static void SetAmbientLight(Color color);

    // Back to no fog, grey fog colour, no sky, a dim grey ambient light.
    static void Reset();
};

}  // namespace Engine
