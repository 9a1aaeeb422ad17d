// Scene root lists and the scene manager facade.
#include "engine/core/scene.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/runtime.h"

namespace Engine {

// Scenes own their root objects, and each root remembers its slot in that list so it can leave
// without a search. The manager functions keep no state of their own: builders, listeners, both
// scenes and the pending load live in the current Runtime. LoadScene only records a name for the
// runtime to act on later. An object changes scene by DetachRoot on the old one, then AttachRoot
// on the new one.
Scene::~Scene() {
    // Roots die one by one, the last first; the vector's own destructor would leave the order
    // unspecified.
    while (!_roots.empty()) {
        _roots.pop_back();
    }
}

GameObject& Scene::CreateGameObject(std::string name) {
    std::unique_ptr<GameObject> object(new GameObject(std::move(name), *this, nullptr));
    GameObject& ref = *object;
    AttachRoot(std::move(object));
    return ref;
}

// Roots come and go with every pooled object, so removal must not search: the last root takes
// the freed place. The order of roots carries no meaning.
std::unique_ptr<GameObject> Scene::DetachRoot(GameObject& root) {
    const int index = root._rootIndex;
    // The index counts only if that slot holds this very object. A child, or a root of another
    // scene, gives null and leaves the list untouched.
    if (index < 0 || static_cast<size_t>(index) >= _roots.size() ||
        _roots[static_cast<size_t>(index)].get() != &root) {
        return nullptr;
    }
    std::unique_ptr<GameObject> owned = std::move(_roots[static_cast<size_t>(index)]);
    // With roots A, B, C, D and index 1, D moves into slot 1 and its _rootIndex goes from 3 to 1.
    // When the root is itself the last, its slot is already empty and must not be dereferenced.
    if (static_cast<size_t>(index) + 1 != _roots.size()) {
        _roots[static_cast<size_t>(index)] = std::move(_roots.back());
        _roots[static_cast<size_t>(index)]->_rootIndex = index;
    }
    _roots.pop_back();
    owned->_rootIndex = -1;
    return owned;
}

void Scene::AttachRoot(std::unique_ptr<GameObject> root) {
    // Read before the push, the size is the slot the root is about to take.
    root->_rootIndex = static_cast<int>(_roots.size());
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
    // One load can be pending at a time: a second call before the switch overwrites the name, so
    // the last one wins.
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
    // Detach comes first: once SetSceneRecursive has run, GetScene() names the persistent scene,
    // whose list does not hold the object yet.
    std::unique_ptr<GameObject> owned = object.GetScene().DetachRoot(object);
    object.SetSceneRecursive(persistent);
    persistent.AttachRoot(std::move(owned));
}

void SceneManager::AddSceneLoadedListener(LoadedListener listener) {
    Runtime::Current()._sceneLoadedListeners.push_back(std::move(listener));
}

void SceneManager::KeepUntilLast(GameObject& object) {
    if (object.Parent() != nullptr) {
        Log::Warning("KeepUntilLast only works for root objects.", &object);
        return;
    }
    auto& kept = Runtime::Current()._keptUntilLast;
    // Keeping an object twice leaves it at the place of its first call.
    if (std::find(kept.begin(), kept.end(), Ref<GameObject>(&object)) == kept.end()) {
        kept.emplace_back(&object);
    }
}

void SceneManager::ForEachLoadedRoot(const std::function<bool(GameObject&)>& visit) {
    Runtime& runtime = Runtime::Current();
    for (Scene* scene : {runtime._activeScene.get(), runtime._persistentScene.get()}) {
        const auto& roots = scene->RootObjects();
        // Indexing with a fresh size each round lets `visit` add roots, which iterators would not
        // survive.
        for (size_t i = 0; i < roots.size(); ++i) {
            if (!visit(*roots[i])) {
                return;
            }
        }
    }
}

}  // namespace Engine
