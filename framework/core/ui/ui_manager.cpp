// UIManager: start-up, layers, creation and registration of the UI entities.
#include "framework/core/ui/ui_manager.h"

#include "engine/core/game_object.h"
#include "engine/core/templates.h"
#include "engine/core/time.h"
#include "engine/tasks/observable_waits.h"
#include "engine/tasks/run_parallel.h"
#include "engine/tasks/waits.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/canvas_raycaster.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_image.h"
#include "framework/core/ui/ui_config.h"
#include "framework/core/ui/ui_entity.h"
#include "framework/core/ui/ui_hierarchy_container.h"
#include "framework/core/ui/ui_panel.h"
#include "framework/core/ui/ui_window.h"

namespace Brimlet::Core::UI::Manager {
namespace {

// Caps the climb in CreateEntity. A class chain is tried for at most ten steps, and an entity with
// no match by then stays under the default parent.
constexpr int kMaxLayerSearchDepth = 10;

// The classes of `entity` from its own up: its exact class first when it declares no identity
// of its own, then the declared chain.
std::vector<const std::type_info*> ClassChain(const UIEntity& entity) {
    std::vector<const std::type_info*> chain;
    // GetType gives the nearest declared identity, which for a class without its own ENGINE_TYPE
    // is that of an ancestor. Such a class deriving from UIWindow yields its own typeid first,
    // then UIWindow, then UIEntity and so on up, so a layer keyed by the exact class can still
    // match before one keyed by a base.
    const Engine::TypeInfo* declared = &entity.GetType();
    if (declared->Rtti == nullptr || *declared->Rtti != typeid(entity)) {
        chain.push_back(&typeid(entity));
    }
    for (const Engine::TypeInfo* t = declared; t != nullptr; t = t->Base) {
        chain.push_back(t->Rtti);
    }
    return chain;
}

}  // namespace

// Initialize has to come first: it makes the layers that CreateEntities fills and the subscription
// that registers what it creates. Creation spans several frames, so it runs as a task of its own.
void UIManager::Awake() {
    if (!Initialize()) {
        return;
    }
    Engine::RunParallel(CreateEntities(), this);
}

void UIManager::OnEnable() {
    // A manager that gave itself up for lack of a configuration must stay out of the registry,
    // even if it is still enabled after the Destroy call.
    if (_selfDestructed) {
        return;
    }
    if (auto* container = ManagersCore::ManagersContainer::Instance()) {
        container->RegisterManager(Engine::TypeOf<UIManager>(), this);
    }
}

// Takes the manager out of the registry and ends the subscription to _newEntity that Initialize
// made.
void UIManager::OnDisable() {
    if (auto* container = ManagersCore::ManagersContainer::Instance()) {
        container->UnregisterManager(Engine::TypeOf<UIManager>(), this);
    }
    _lifetimeDisposables.Clear();
}

// Returns false when there is no configuration, and Awake then starts nothing. Otherwise the order
// matters: the subscription exists before the first entity is published, and the layers and fade
// image exist before the first fade is started.
bool UIManager::Initialize() {
    if (_settings.Config == nullptr) {
        LogError("UIConfig should be stated!");
        LogError("Self destructed.");
        _selfDestructed = true;
        Engine::Object::Destroy(this);
        return false;
    }
    Engine::GameObject& self = GetGameObject();
    _mainCanvas = self.GetComponent<Engine::Canvas>();
    _mainCanvasScaler = self.GetComponent<Engine::CanvasScaler>();
    _mainCG = self.GetComponent<Engine::CanvasGroup>();
    // The fade image blocks the pointer through the root canvas's own raycaster.
    if (_mainCanvas && self.GetComponent<Engine::CanvasRaycaster>() == nullptr) {
        self.AddComponent<Engine::CanvasRaycaster>();
    }
    // The check passes over a value without a class or an entity, such as the initial empty one.
    // Each registration runs as its own task, so a long creation step of one entity does not hold
    // up the next.
    _lifetimeDisposables += _newEntity.Subscribe([this](const NewEntity& created) {
        if (created.Type && created.Entity) {
            Engine::RunParallel(AddEntity(*created.Type, created.Entity), this);
        }
    });
    CreateHierarchy();
    _windowsStack.clear();
    if (_settings.StartFaded) {
        Engine::RunParallel(Fade(0.0f), this);
    } else {
        Engine::RunParallel(FadeOut(0.0f), this);
    }
    return true;
}

// Makes the object fill the manager's rectangle. Anchors at 0 and 1 with zero offsets tie all four
// edges to the parent, so under a 1920 by 1080 parent it is 1920 by 1080 and follows later size
// changes. A RectTransform already there, as on a layer from an override, is reused.
void UIManager::AddAsEntitiesParent(Engine::GameObject& object) {
    Engine::Transform& t = object.GetTransform();
    t.SetParent(&GetTransform(), false);
    auto* rt = object.GetComponent<Engine::RectTransform>();
    if (rt == nullptr) {
        rt = &object.AddComponent<Engine::RectTransform>();
    }
    rt->AnchorMin = {0.0f, 0.0f};
    rt->AnchorMax = {1.0f, 1.0f};
    rt->Pivot = {0.5f, 0.5f};
    rt->SetOffsetMin({0.0f, 0.0f});
    rt->SetOffsetMax({0.0f, 0.0f});
    t.SetLocalPosition(glm::vec3(0.0f));
    t.SetLocalScale(glm::vec3(1.0f));
}

// Adds the children in a fixed order: the default parent, the layers, the transitions layer and
// last the fade image. The default parent and the fade image are not entered in _showHierarchy, so
// no class is matched to them.
void UIManager::CreateHierarchy() {
    Engine::GameObject& defaultParent = Engine::GameObject::Create("DefaultParent");
    AddAsEntitiesParent(defaultParent);
    _defaultEntitiesParent = &defaultParent.GetTransform();

    std::vector<UIHierarchyContainer::Layer> layers;
    if (_settings.HierarchyOverride != nullptr) {
        layers = _settings.HierarchyOverride->GetHierarchyStructureOverride();
    } else {
        const std::pair<const char*, const Engine::TypeInfo*> defaults[] = {
            {"UnderWindowPanels", &UIUnderWindowPanel::StaticType()},
            {"Windows", &UIWindow::StaticType()},
            {"DefaultPanels", &UIPanel::StaticType()},
            {"PopUpPanels", &UIPopUpPanel::StaticType()},
            {"OnTopPanels", &UIOnTopPanel::StaticType()},
        };
        // The sequence sets the order of the layers, not which one an entity gets: CreateEntity
        // looks for the entity's nearest class, wherever that stands in the list.
        for (const auto& [name, type] : defaults) {
            layers.emplace_back(&Engine::GameObject::Create(name), type);
        }
    }
    // Added after the others with an override as well, so an override need not supply a layer for
    // transitions.
    layers.emplace_back(&Engine::GameObject::Create("Transitions"), &UITransition::StaticType());
    _showHierarchy.clear();
    for (const auto& [object, type] : layers) {
        // An override may hand in incomplete pairs. They are dropped here because the searches
        // through _showHierarchy dereference the type without a null test.
        if (object == nullptr || type == nullptr) {
            continue;
        }
        AddAsEntitiesParent(*object);
        _showHierarchy.emplace_back(type, &object->GetTransform());
    }

    Engine::GameObject& fade = Engine::GameObject::Create("FadeImage");
    AddAsEntitiesParent(fade);
    _fadeCG = &fade.AddComponent<Engine::CanvasGroup>();
    _fadeImage = &fade.AddComponent<Engine::UIImage>();
    _fadeImage->RaycastTarget = false;
    // The configured alpha is replaced: a colour given with alpha 0.5 is still set with 1.0.
    _fadeImage->Tint = _settings.StartFadeColor.WithAlpha(1.0f);
}

// Compares the identity of the type record and does not climb to base classes, so a class that
// merely derives from a layer's class gives null. With two layers for one class the first is
// returned.
Engine::Transform* UIManager::LayerFor(const Engine::TypeInfo& keyType) const {
    for (const auto& [type, container] : _showHierarchy) {
        if (type == &keyType) {
            return container;
        }
    }
    return nullptr;
}

Engine::Task<> UIManager::CreateEntities() {
    // A copy of the usable entries, because the loops below are suspended between frames while the
    // configuration is shared with others.
    std::vector<UIEntityData> entries;
    for (const UIEntityData& entry : _settings.Config->UIEntities) {
        if (!entry.Prefab.empty()) {
            entries.push_back(entry);
        }
    }
    for (const auto& [key, prefab] : _settings.Config->Transitions) {
        CreateTransition(key, prefab);
    }
    // Start-up entities are all created in one go, followed by a single frame's pause. The others
    // follow one per frame to spread the cost: with two start-up entries and three others, two are
    // made at once and the three on the following frames.
    bool anyAtStartUp = false;
    for (const UIEntityData& entry : entries) {
        if (entry.LoadAtStartUp) {
            anyAtStartUp = true;
            CreateEntity(entry);
        }
    }
    if (anyAtStartUp) {
        co_await Engine::NextFrame();
    }
    for (const UIEntityData& entry : entries) {
        if (!entry.LoadAtStartUp) {
            CreateEntity(entry);
            co_await Engine::NextFrame();
        }
    }
}

// Gives a line such as "Menu => registered at 2.500000 -> frame = 150".
std::string UIManager::ProgressLine(const std::string& name, const char* what) const {
    return name + " => " + what + " at " + std::to_string(Engine::Time::RealtimeSinceStartup()) +
           " -> frame = " + std::to_string(Engine::Time::FrameCount());
}

void UIManager::OptionalLog(const std::string& message) const {
    if (_settings.LogEnabled) {
        Log(message);
    }
}

// Instantiates the entity, moves it to the layer of its nearest class, switches it off and
// publishes it. Registration is left to AddEntity, which the subscription on _newEntity starts.
void UIManager::CreateEntity(const UIEntityData& entry) {
    const Engine::Template* prefab = Engine::Templates::Find(entry.Prefab);
    if (prefab == nullptr) {
        LogError("Template " + entry.Prefab + " is not registered.");
        return;
    }
    Engine::GameObject& instance = prefab->Instantiate(_defaultEntitiesParent);
    OptionalLog(ProgressLine(prefab->Name(), "instantiated"));
    UIEntity* entity = instance.GetComponent<UIEntity>();
    if (entity == nullptr) {
        // The configuration was not validated; an object without an entity is of no use here.
        LogError(prefab->Name() + " carries no UI entity.");
        Engine::Object::Destroy(&instance);
        return;
    }
    const UIEntityType type = UIEntityType::OfInstance(*entity);
    const std::vector<const std::type_info*> chain = ClassChain(*entity);
    // Goes from the exact class upwards. For a class derived directly from UIWindow, step 0 finds
    // no default layer and step 1 finds "Windows".
    for (size_t i = 0; i < static_cast<size_t>(kMaxLayerSearchDepth); ++i) {
        // Running out of classes is reported but does not stop creation: the entity stays under
        // the default parent and is published all the same.
        if (i == chain.size()) {
            LogError("Couldnt find hierarchy object for entity of type " + std::string(type.Name) +
                     "." + " EntityName: " + prefab->Name());
            break;
        }
        Engine::Transform* layer = nullptr;
        for (const auto& [key, container] : _showHierarchy) {
            // Compares the type_info objects by value, since the language does not promise a
            // single address for each class.
            if (key->Rtti != nullptr && *key->Rtti == *chain[i]) {
                layer = container;
                break;
            }
        }
        if (layer != nullptr) {
            instance.GetTransform().SetParent(layer, false);
            break;
        }
    }
    // Canvas and raycaster stay off until the entity is shown, so it neither draws nor takes the
    // pointer. This comes before publishing, because the subscriber may start the creation step at
    // once.
    if (auto* canvas = instance.GetComponent<Engine::Canvas>()) {
        canvas->SetEnabled(false);
    }
    if (auto* raycaster = instance.GetComponent<Engine::CanvasRaycaster>()) {
        raycaster->SetEnabled(false);
    }
    _newEntity = NewEntity{type, Engine::Ref<UIEntity>(entity)};
}

// Transitions skip the registry and the creation step; they are kept by their configuration key.
// The name can be empty, as Validate empties faulty entries, and a name that is not found is
// passed over without an error line.
void UIManager::CreateTransition(const std::string& key, const std::string& prefabName) {
    const Engine::Template* prefab = Engine::Templates::Find(prefabName);
    if (prefab == nullptr) {
        return;
    }
    Engine::GameObject& instance = prefab->Instantiate(_defaultEntitiesParent);
    OptionalLog(ProgressLine(prefab->Name(), "instantiated"));
    UITransition* transition = instance.GetComponent<UITransition>();
    if (transition == nullptr) {
        LogError(prefab->Name() + " carries no UI transition.");
        Engine::Object::Destroy(&instance);
        return;
    }
    // Takes the first layer in list order whose class is the transition's own or a base of it,
    // unlike CreateEntity, which prefers the nearest class. An override layer keyed by a common
    // base therefore wins over the transitions layer behind it.
    for (const auto& [type, container] : _showHierarchy) {
        if (transition->GetType().IsSameOrSubclassOf(*type)) {
            instance.GetTransform().SetParent(container, false);
            break;
        }
    }
    if (auto* canvas = instance.GetComponent<Engine::Canvas>()) {
        canvas->SetEnabled(false);
    }
    if (auto* raycaster = instance.GetComponent<Engine::CanvasRaycaster>()) {
        raycaster->SetEnabled(false);
    }
    _availableTransitions[key] = transition;
}

// Keeps one entity per exact class. The registry is asked before the creation step, to spare a
// known duplicate that work, and again after it, because another of the same class may have
// finished meanwhile. The losing object is destroyed.
Engine::Task<> UIManager::AddEntity(UIEntityType type, Engine::Ref<UIEntity> entity) {
    if (_registeredEntities.contains(type.Index)) {
        LogError("Couldn't register ui entity " + std::string(type.Name) +
                 " -> Another instance of this entity is already registered.");
        if (entity) {
            Engine::Object::Destroy(&entity->GetGameObject());
        }
        co_return;
    }
    co_await entity->OnCreationInternal();
    // The object can be destroyed while its creation step is suspended, which leaves the reference
    // empty.
    if (!entity) {
        co_return;
    }
    // Two of a kind still in their creation step: the first to finish is the one kept.
    if (_registeredEntities.contains(type.Index)) {
        LogError("Couldn't register ui entity " + std::string(type.Name) +
                 " -> Another instance of this entity is already registered.");
        Engine::Object::Destroy(&entity->GetGameObject());
        co_return;
    }
    // The registry is filled before the notification, since waiters in ResolveUIEntityAsync look
    // into it when they are notified.
    _registeredEntities[type.Index] = entity;
    _newRegisteredEntity = entity;
    OptionalLog(ProgressLine(entity->GetGameObject().Name(), "registered"));
}

// Finds the exact class only: asking for UIWindow does not return a window of a derived class. An
// entity destroyed since its registration gives null.
UIEntity* UIManager::ResolveUIEntity(const UIEntityType& entityType) const {
    auto it = _registeredEntities.find(entityType.Index);
    return it != _registeredEntities.end() ? it->second.Get() : nullptr;
}

// Answers from the registry at once when it can, otherwise waits for a registration until the
// time-out. The type is taken by value, so it lives in the coroutine's frame and the predicate's
// reference to it holds throughout the wait.
Engine::Task<UIEntity*> UIManager::ResolveUIEntityAsync(UIEntityType entityType, float timeOut) {
    if (UIEntity* found = ResolveUIEntity(entityType)) {
        co_return found;
    }
    Engine::CancellationTokenSource timer;
    timer.CancelAfter(timeOut);
    try {
        // A registration made inside another's notification replaces the value before every
        // waiter has seen it, so each notification also asks the registry itself.
        Engine::Ref<UIEntity> entity = co_await Engine::FirstValue(
            _newRegisteredEntity,
            [this, &entityType](const Engine::Ref<UIEntity>& e) {
                const UIEntity* seen = e.Get();
                return (seen != nullptr && std::type_index(typeid(*seen)) == entityType.Index) ||
                       ResolveUIEntity(entityType) != nullptr;
            },
            timer.Token());
        if (UIEntity* found = entity.Get();
            found != nullptr && std::type_index(typeid(*found)) == entityType.Index) {
            co_return found;
        }
        // The value received may be a different entity. If B is registered during A's
        // notification, a waiter for A can be handed B; the predicate passed because A is in the
        // registry, so A is fetched from there.
        co_return ResolveUIEntity(entityType);
    } catch (const Engine::OperationCanceledError&) {
        // A time-out is logged and turned into null instead of an exception, so callers have to
        // test the result.
        LogError("Awaiting for UI Entity (" + std::string(entityType.Name) +
                 ") registration timed out!");
    }
    co_return nullptr;
}

void UIManager::SetAllUiInteractable(bool interactable) {
    // Acts on the root's canvas group and leaves the entities' own groups as they are. Without a
    // group on the root it does nothing.
    if (Engine::CanvasGroup* group = _mainCG.Get()) {
        group->Interactable = interactable;
    }
}

}  // namespace Brimlet::Core::UI::Manager
