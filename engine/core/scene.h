// Scenes, and the scene manager facade: loading by name, surviving objects, finding by class.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/game_object.h"

namespace Engine {

class Scene {
public:
    explicit Scene(std::string name) : _name(std::move(name)) {}
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;
    ~Scene();

    const std::string& Name() const { return _name; }
    GameObject& CreateGameObject(std::string name);
    const std::vector<std::unique_ptr<GameObject>>& RootObjects() const { return _roots; }

private:
    friend class GameObject;
    friend class Transform;
    friend class Runtime;
    friend class SceneManager;
    std::unique_ptr<GameObject> DetachRoot(GameObject& root);
    void AttachRoot(std::unique_ptr<GameObject> root);

    std::string _name;
    std::vector<std::unique_ptr<GameObject>> _roots;
};

class SceneManager {
public:
    using Builder = std::function<void(Scene&)>;
    using LoadedListener = std::function<void(Scene&)>;

    static void RegisterScene(std::string name, Builder builder);
    static bool HasScene(std::string_view name);
    // Replaces the active scene at the start of the next frame. Unknown names are an error.
    static bool LoadScene(std::string_view name);
    static Scene& ActiveScene();
    // Moves the object's root to the scene that survives loads.
    static void DontDestroyOnLoad(GameObject& object);
    // At shutdown the object hears of the quit and goes only after every other object has gone,
    // so a service it carries answers the others to their end. Root objects only; the last kept
    // goes first.
    static void KeepUntilLast(GameObject& object);
    // Called after a loaded scene's objects were created and enabled.
    static void AddSceneLoadedListener(LoadedListener listener);

    // First component of class T on an object active in the hierarchy, in loaded scenes.
    template <class T>
    static T* FindObjectOfType() {
        T* found = nullptr;
        ForEachLoadedRoot([&found](GameObject& root) {
            if (found == nullptr) {
                found = root.GetComponentInChildren<T>(false);
            }
            return found == nullptr;
        });
        return found;
    }

private:
    // Walks the roots of the active scene, then of the surviving scene, while `visit` is true.
    static void ForEachLoadedRoot(const std::function<bool(GameObject&)>& visit);
};

}  // namespace Engine
