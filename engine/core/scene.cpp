// Scene root lists and the scene manager facade.
#include "engine/core/scene.h"

#include "engine/core/log.h"
#include "engine/core/runtime.h"

namespace Engine {

Scene::~Scene() {
    while (!_roots.empty()) {
        _roots.pop_back();
    }
}

GameObject& Scene::CreateGameObject(std::string name) {
    std::unique_ptr<GameObject> object(new GameObject(std::move(name), *this, nullptr));
    GameObject& ref = *object;
    _roots.push_back(std::move(object));
    return ref;
}

std::unique_ptr<GameObject> Scene::DetachRoot(GameObject& root) {
    for (auto it = _roots.begin(); it != _roots.end(); ++it) {
        if (it->get() == &root) {
            std::unique_ptr<GameObject> owned = std::move(*it);
            _roots.erase(it);
            return owned;
        }
    }
    return nullptr;
}

void Scene::AttachRoot(std::unique_ptr<GameObject> root) {
    _roots.push_back(std::move(root));
}

void SceneManager::RegisterScene(std::string name, Builder builder) {
    Runtime::Current()._sceneBuilders[std::move(name)] = std::move(builder);
}

bool SceneManager::HasScene(std::string_view name) {
    return Runtime::Current()._sceneBuilders.contains(std::string(name));
}

bool SceneManager::LoadScene(std::string_view name) {
    Runtime& runtime = Runtime::Current();
    if (!HasScene(name)) {
        Log::Error("Scene '" + std::string(name) + "' couldn't be loaded: no scene of that name.");
        return false;
    }
    runtime._pendingSceneLoad = std::string(name);
    runtime._hasPendingSceneLoad = true;
    return true;
}

Scene& SceneManager::ActiveScene() {
    return *Runtime::Current()._activeScene;
}

void SceneManager::DontDestroyOnLoad(GameObject& object) {
    if (object.Parent() != nullptr) {
        Log::Warning("DontDestroyOnLoad only works for root objects.", &object);
        return;
    }
    Runtime& runtime = Runtime::Current();
    Scene& persistent = *runtime._persistentScene;
    if (&object.GetScene() == &persistent) {
        return;
    }
    std::unique_ptr<GameObject> owned = object.GetScene().DetachRoot(object);
    object.SetSceneRecursive(persistent);
    persistent.AttachRoot(std::move(owned));
}

void SceneManager::AddSceneLoadedListener(LoadedListener listener) {
    Runtime::Current()._sceneLoadedListeners.push_back(std::move(listener));
}

void SceneManager::ForEachLoadedRoot(const std::function<bool(GameObject&)>& visit) {
    Runtime& runtime = Runtime::Current();
    for (Scene* scene : {runtime._activeScene.get(), runtime._persistentScene.get()}) {
        const auto& roots = scene->RootObjects();
        for (size_t i = 0; i < roots.size(); ++i) {
            if (!visit(*roots[i])) {
                return;
            }
        }
    }
}

}  // namespace Engine
