// Billboard turning after every other update of the frame.
#include "game/utilities/constant_look_at_camera.h"

#include <functional>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/reactive/timers.h"
#include "engine/render/camera.h"
#include "engine/tasks/run_parallel.h"
#include "framework/core/managers/managers.h"
#include "game/app_managers/m_camera.h"

namespace Veltra::Utilities {
namespace {

// Keeps an object turned along the camera's view. OnEnable starts a wait for the camera manager,
// after which the object is turned once and then again at every LateUpdate; OnDisable ends both
// the wait and the updates. Each enable makes its own token, shared with its wait, so a wait left
// over from an earlier enable finds false and does not start a second subscription.
Engine::Task<> WaitAndStart(std::shared_ptr<bool> enabled, std::function<void()> start) {
    co_await Brimlet::Core::ManagersCore::Managers::ResolveAsync<AppManagers::MCamera>();
    if (*enabled) {
        start();
    }
}

}  // namespace

void ConstantLookAtCamera::OnEnable() {
    _enabledToken = std::make_shared<bool>(true);
    Engine::RunParallel(WaitAndStart(_enabledToken,
                                     [this] {
                                         if (!GetGameObject().ActiveInHierarchy()) {
                                             return;
                                         }
                                         _turning = true;
                                         // Turns at once, so the object doesn't keep its old
                                         // rotation until the next LateUpdate.
                                         Face();
                                         LifetimeDisposables.Add(
                                             Engine::EveryFrame(Engine::LoopTiming::LateUpdate)
                                                 .Subscribe([this](const int64_t&) { Face(); }));
                                     }),
                        this);
}

void ConstantLookAtCamera::OnDisable() {
    if (_enabledToken) {
        *_enabledToken = false;
    }
    _turning = false;
    LifetimeDisposables.Clear();
}

void ConstantLookAtCamera::Face() {
    auto* mCamera = Brimlet::Core::ManagersCore::Managers::Resolve<AppManagers::MCamera>();
    Engine::Camera* camera = mCamera != nullptr ? mCamera->MainCamera() : nullptr;
    // Without a camera the last rotation stays, and the next frame tries again.
    if (camera == nullptr) {
        return;
    }
    // Looking along the camera's forward (+z in its own frame) with the world's up.
    const glm::vec3 forward = camera->GetTransform().Rotation() * glm::vec3(0.0f, 0.0f, 1.0f);
    // Uses the camera's direction, not its position, so all objects turned this way share one
    // rotation wherever they stand.
    GetGameObject().GetTransform().SetRotation(
        glm::quatLookAtLH(glm::normalize(forward), glm::vec3(0.0f, 1.0f, 0.0f)));
}

}  // namespace Veltra::Utilities
