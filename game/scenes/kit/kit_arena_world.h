// The kit arena's world: light and camera, the solids with their colliders, the navigation
// surface built from them, the finish zone with its fountains, and the coin pick-up.
#pragma once

#include <string>

namespace Engine {
class Camera;
class GameObject;
class NavSurface;
class Template;
}  // namespace Engine

namespace Veltra::Scenes::KitArena {

inline constexpr int kSolidLayer = 0;
inline constexpr int kCharacterLayer = 1;
inline constexpr int kPickUpLayer = 2;
inline constexpr int kBulletLayer = 3;
inline constexpr int kRagdollLayer = 4;

struct World {
    Engine::Camera* Camera = nullptr;
    Engine::GameObject* Level = nullptr;
    Engine::NavSurface* Surface = nullptr;
    Engine::GameObject* FinishZone = nullptr;
};

// Builds everything but the characters; the level's navigation mesh is built at once.
World BuildWorld();
// The coin dropped by a fallen bot: a pooled pick-up.
const Engine::Template& CoinTemplate();

}  // namespace Veltra::Scenes::KitArena
