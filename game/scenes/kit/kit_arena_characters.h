// The kit arena's characters: the player with a gun at the spawn point, and armed bots on the
// navigation mesh, drawn as the mannequin.
#pragma once

#include <filesystem>
#include <vector>

namespace Engine {
class Camera;
class GameObject;
}  // namespace Engine
namespace Veltra::AppManagers {
class MWorld;
}

namespace Veltra::Scenes::KitArena {

struct World;

inline constexpr int kDefaultBots = 16;
inline constexpr int kPlayerGroup = 1;
inline constexpr int kBotGroup = 2;

struct Characters {
    Engine::GameObject* Player = nullptr;
    std::vector<Engine::GameObject*> Bots;
};

// The player goes into `world.Player`. Without the mannequin the characters are built without
// a body to draw, and an error says so.
Characters BuildCharacters(const World& arena, AppManagers::MWorld& world,
                           const std::filesystem::path& models, int bots);
// The kit's character and combat systems and the arena's round rules; the health bars are
// placed through `camera`.
void AddCharacterSystems(Engine::GameObject& systems, Engine::Camera& camera);

}  // namespace Veltra::Scenes::KitArena
