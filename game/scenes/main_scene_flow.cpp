// Flow objects of the main scene.
#include "game/scenes/main_scene_flow.h"

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "framework/core/operations/operations.h"
#include "game/app_core/app_core.h"
#include "game/app_managers/m_ads.h"
#include "game/app_managers/m_game.h"
#include "game/app_managers/m_notifications.h"
#include "game/app_managers/m_tutor.h"
#include "game/app_operations/flow_operations.h"
#include "game/app_operations/preload_operation.h"
#include "game/configs/config_set.h"

namespace Veltra::Scenes {

// Sets up the application flow around three objects: one for the operations, the shared managers
// object, which gains four more managers, and one for the advertising components. The operations
// object stays inactive until it is complete, so that its registry wakes with all of them in
// place. AppCore is created last, once everything else added here exists.
void AddAppFlow(Engine::Scene& scene, Engine::GameObject& managers,
                const Configs::ConfigSet& configs) {
    using namespace AppOperations;
    // The registry takes the operations present when it wakes.
    Engine::GameObject& operations = scene.CreateGameObject("Operations");
    // Holds back waking while the components are added one after another.
    operations.SetActive(false);
    operations.AddComponent<PreloadOperation>();
    operations.AddComponent<OnLevelLoadedOperation>();
    operations.AddComponent<OpenMainMenuOperation>();
    operations.AddComponent<OnGameplayStartOperation>();
    operations.AddComponent<OnGameplayFinishOperation>();
    operations.AddComponent<ShowRateUsOperation>();
    // The registry follows the six operations it has to find; a new operation belongs above this
    // line.
    operations.AddComponent<Brimlet::Core::OperationsCore::Operations>();
    operations.SetActive(true);

    managers.AddComponent<AppManagers::MGame>();
    // Takes just its own part of the configuration set; the other managers added here get none.
    managers.AddComponent<AppManagers::MNotifications>(configs.Notifications);
    managers.AddComponent<AppManagers::MAds>();
    managers.AddComponent<AppManagers::MTutor>();
    Engine::GameObject& ads = scene.CreateGameObject("Ads");
    ads.AddComponent<AppManagers::AdsMediationController>();
    ads.AddComponent<AppManagers::AdsBiddingAnalyticsHook>();

    scene.CreateGameObject("AppCore").AddComponent<AppCore::AppCore>();
}

}  // namespace Veltra::Scenes
