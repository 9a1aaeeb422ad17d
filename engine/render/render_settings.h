// RenderSettings: scene-wide look: the sky material (its colour clears the screen) and linear fog.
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

    // Back to no fog, grey fog colour, no sky.
    static void Reset();
};

}  // namespace Engine
