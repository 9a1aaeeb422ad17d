// The main scene's application flow: the operations, the start-up sequence, the round manager,
// the service placeholders.
#pragma once

namespace Engine {
class GameObject;
class Scene;
}  // namespace Engine

namespace Veltra::Configs {
struct ConfigSet;
}

namespace Veltra::Scenes {

// `managers` is the object the scene's managers sit on.
void AddAppFlow(Engine::Scene& scene, Engine::GameObject& managers,
                const Configs::ConfigSet& configs);

}  // namespace Veltra::Scenes
