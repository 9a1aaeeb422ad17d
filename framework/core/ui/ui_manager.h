// UIManager: owns the UI; builds its layers, creates and registers windows, panels and
// transitions, shows and hides them, and plays transitions and the screen fade.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/object.h"
#include "engine/reactive/observable_value.h"
#include "engine/reactive/signal.h"
#include "engine/reactive/subscription_bag.h"
#include "engine/render/color.h"
#include "engine/tasks/routine.h"
#include "engine/tasks/task.h"
#include "framework/core/managers/manager.h"
#include "framework/core/ui/ui_entity_type.h"
#include "framework/core/ui/ui_transition.h"

namespace Engine {
class Camera;
class Canvas;
class CanvasGroup;
class CanvasScaler;
class Transform;
class UIImage;
}  // namespace Engine

namespace Brimlet::Core::UI {
// Declared without their definitions. Code that uses the member templates below has to include the
// full classes, because dynamic_cast needs complete types.
class UIEntity;
class UIWindow;
class UIPanel;
class UIHierarchyContainer;
struct UIConfig;
struct UIEntityData;
}  // namespace Brimlet::Core::UI

namespace Brimlet::Core::UI::Manager {

// What the manager is set up with in its scene; give it before the object wakes.
struct UIManagerSettings {
    // When null, the manager logs an error in Awake and destroys itself.
    std::shared_ptr<UIConfig> Config;  // required
    Engine::Ref<Engine::Camera> UiCamera;
    // Picks the fade started in Awake, with zero duration: Fade when true, FadeOut when false.
    bool StartFaded = true;
    Engine::Color StartFadeColor = Engine::Color::Black();  // alpha ignored
    bool RaycastFadeImg = true;
    // Replaces the five default layers when set; the transitions layer and the fade image are
    // still added after its own. The objects it returns are moved under the manager and stretched
    // to fill it.
    std::shared_ptr<UIHierarchyContainer> HierarchyOverride;
    // Governs the progress lines alone; errors are logged regardless.
    bool LogEnabled = false;
};

// Sits on the root canvas (with a canvas scaler and a canvas group) and registers itself with
// the manager registry when enabled.
class UIManager final : public ManagersCore::Manager<> {
    ENGINE_TYPE(Brimlet::Core::UI::Manager::UIManager, ManagersCore::Manager<>)
public:
    static constexpr float DEFAULT_TIMEOUT = 30.0f;

    Engine::Signal<> UiButtonClicked;
    Engine::Signal<UIEntity*> UiEntityShowBegin;
    Engine::Signal<UIEntity*> UiEntityShowEnd;
    Engine::Signal<UIEntity*> UiEntityHideBegin;
    Engine::Signal<UIEntity*> UiEntityHideEnd;

    // The configuration and the layer override are read during Awake, so settings given later do
    // not rebuild the layers or create further entities.
    void Configure(UIManagerSettings settings) { _settings = std::move(settings); }

    Engine::Camera* UiCamera() const { return _settings.UiCamera.Get(); }
    Engine::Canvas* MainCanvas() const { return _mainCanvas.Get(); }
    Engine::CanvasScaler* MainCanvasScaler() const { return _mainCanvasScaler; }
    Engine::CanvasGroup* MainCG() const { return _mainCG.Get(); }
    // Handed out as an observable, so callers can follow changes as well as read the present
    // window.
    const Engine::ObservableValue<Engine::Ref<UIWindow>>& CurrentWindow() const {
        return _currentWindow;
    }
    const std::vector<UIPanel*>& ShowedPanels() const { return _showedPanels; }
    // The layer containers in order, for inspection.
    Engine::Transform* DefaultEntitiesParent() const { return _defaultEntitiesParent; }
    Engine::Transform* LayerFor(const Engine::TypeInfo& keyType) const;
    Engine::CanvasGroup* FadeCG() const { return _fadeCG; }
    Engine::UIImage* FadeImage() const { return _fadeImage; }
    const std::vector<Engine::Ref<UIWindow>>& WindowsStack() const { return _windowsStack; }

    // Registry.
    template <class T>
    T* ResolveUIEntity() const {
        // The lookup is by the exact class T, so a base class finds nothing even when a derived
        // entity is registered. Null also means not registered yet; use the asynchronous form to
        // wait.
        return dynamic_cast<T*>(ResolveUIEntity(UIEntityType::Of<T>()));
    }
    UIEntity* ResolveUIEntity(const UIEntityType& entityType) const;
    template <class T>
    Engine::Task<T*> ResolveUIEntityAsync(float timeOut = DEFAULT_TIMEOUT) {
        // A time-out arrives here as null and passes through the cast as null.
        UIEntity* entity = co_await ResolveUIEntityAsync(UIEntityType::Of<T>(), timeOut);
        co_return dynamic_cast<T*>(entity);
    }
    Engine::Task<UIEntity*> ResolveUIEntityAsync(UIEntityType entityType,
                                                 float timeOut = DEFAULT_TIMEOUT);
    void SetAllUiInteractable(bool interactable);

    // Navigation.
    template <class T>
    Engine::Task<> ShowWindow(bool withPreviousWindowCloseAnimation = true) {
        // Tries the registry first and waits only if that gives no window. When T is registered
        // but is not a UIWindow, the second lookup returns at once and its cast is null too, so
        // nothing is shown.
        auto* window = dynamic_cast<UIWindow*>(ResolveUIEntity(UIEntityType::Of<T>()));
        if (window == nullptr) {
            window = dynamic_cast<UIWindow*>(
                co_await ResolveUIEntityAsync(UIEntityType::Of<T>(), DEFAULT_TIMEOUT));
            // Nothing more to report: ResolveUIEntityAsync has already logged a time-out.
            if (window == nullptr) {
                co_return;
            }
        }
        // The flag goes on as the overload's withAnimation.
        co_await ShowWindow(window, withPreviousWindowCloseAnimation);
    }
    template <class T>
    Engine::Task<> ShowPanel(bool withAnimation = true) {
        co_await ShowPanel(UIEntityType::Of<T>(), withAnimation);
    }
    Engine::Task<> HidePanel(UIPanel* panel, bool withAnimation = true);
    Engine::Task<> HideWindow(UIWindow* window, bool withAnimation);
    Engine::Task<> HideCurrentWindow(bool withAnimation);
    template <class T>
    void HideAllPanelsOfType(std::vector<UIPanel*> exceptions = {}) {
        // The cast accepts derived classes too, unlike the registry's exact match, so T = UIPanel
        // selects panels of all kinds. The exceptions are passed on as a separate list.
        HideAllPanelsWhere([](UIPanel* p) { return dynamic_cast<T*>(p) != nullptr; }, exceptions);
    }
    void HideAllUI();

    Engine::Task<> ShowUIEntityInternal(UIEntity* uiEntity, bool withAnimation);
    Engine::Task<> HideUIEntityInternal(UIEntity* uiEntity, bool withAnimation);
    Engine::Task<> ShowWindow(UIWindow* window, bool withAnimation);
    Engine::Task<> ShowPanel(UIPanel* panel, bool withAnimation = true);
    Engine::Task<> ShowPanel(UIEntityType panelType, bool withAnimation = true);
    Engine::Task<> OpenWindowBase(UIWindow* window, bool withAnimation);
    Engine::Task<> HideWindowBase(UIWindow* window, bool withAnimation);
    void HideAllPanels();
    void HideAllWindowDependentPanels();

    // Transitions and fade.
    template <class T>
    Engine::Task<> ShowWindowWithTransition(std::string transitionKey,
                                            TaskFactory taskToAwait = nullptr) {
        // Waits for the window before the transition is started. If it does not appear in time,
        // neither the transition nor taskToAwait is run from here.
        T* window = co_await ResolveUIEntityAsync<T>(DEFAULT_TIMEOUT);
        if (window == nullptr) {
            co_return;
        }
        co_await ShowWindowWithTransition(window, std::move(transitionKey), std::move(taskToAwait));
    }
    Engine::Task<> ShowWindowWithTransition(UIWindow* windowToOpen, std::string transitionKey,
                                            TaskFactory taskToAwait = nullptr);
    Engine::Task<> ShowTransition(std::string transitionKey, TaskFactory taskToAwait = nullptr);
    UITransition* FindTransition(const std::string& key) const;
    void SetFadeColor(Engine::Color newColor);
    Engine::Task<> Fade(float duration);
    Engine::Task<> FadeOut(float duration);
    Engine::Task<> FadeTo(float targetAlpha, float duration);

protected:
    void Awake() final;
    void OnEnable() final;
    void OnDisable() final;
    void OnDestroy() final {}

private:
    // What CreateEntity publishes for registration. Type is optional because UIEntityType has no
    // default constructor, while the observable needs an empty value to begin with.
    struct NewEntity {
        std::optional<UIEntityType> Type;
        Engine::Ref<UIEntity> Entity;
        friend bool operator==(const NewEntity& a, const NewEntity& b) {
            // Compares class and instance, so two objects of the same class are different values
            // and the second can still reach AddEntity, which rejects it.
            return a.Type == b.Type && a.Entity == b.Entity;
        }
    };
    using Layer = std::pair<const Engine::TypeInfo*, Engine::Transform*>;

    // False when the manager has no configuration and is destroying itself; the caller must then
    // start nothing.
    bool Initialize();
    void CreateHierarchy();
    void AddAsEntitiesParent(Engine::GameObject& object);
    Engine::Task<> CreateEntities();
    void CreateEntity(const UIEntityData& entry);
    void CreateTransition(const std::string& key, const std::string& prefab);
    Engine::Task<> AddEntity(UIEntityType type, Engine::Ref<UIEntity> entity);
    void OptionalLog(const std::string& message) const;
    std::string ProgressLine(const std::string& name, const char* what) const;

    std::vector<UIPanel*> DroppedPanels(const UIWindow& next) const;
    void HideAllPanelsWhere(const std::function<bool(UIPanel*)>& test,
                            const std::vector<UIPanel*>& exceptions);
    Engine::Routine FadeLerp(float to, float duration);

    UIManagerSettings _settings;
    // Set by Initialize when the configuration is missing and read by OnEnable to stay out of the
    // registry.
    bool _selfDestructed = false;
    // Keyed by the name in the configuration, not the template's, so two keys naming one template
    // have an instance each.
    std::unordered_map<std::string, Engine::Ref<UITransition>> _availableTransitions;
    // Keyed by the exact runtime class, which limits the registry to one entity per class. The
    // references do not keep an entity alive, so a lookup can find an entry and still give null.
    std::unordered_map<std::type_index, Engine::Ref<UIEntity>> _registeredEntities;
    // Changes after an entity has finished its creation step and entered the registry; this is
    // what ResolveUIEntityAsync waits on.
    Engine::ObservableValue<Engine::Ref<UIEntity>> _newRegisteredEntity;
    // Changes earlier, as soon as an entity is instantiated and placed; it drives AddEntity.
    Engine::ObservableValue<NewEntity> _newEntity;
    // In the order of creation. That order counts for transitions, which take the first layer that
    // fits.
    std::vector<Layer> _showHierarchy;
    Engine::Transform* _defaultEntitiesParent = nullptr;
    std::vector<UIPanel*> _showedPanels;
    std::vector<Engine::Ref<UIWindow>> _windowsStack;
    Engine::Ref<Engine::Canvas> _mainCanvas;
    Engine::CanvasScaler* _mainCanvasScaler = nullptr;
    Engine::Ref<Engine::CanvasGroup> _mainCG;
    // This and the image sit on the "FadeImage" child made by CreateHierarchy; both are null until
    // then.
    Engine::CanvasGroup* _fadeCG = nullptr;
    Engine::UIImage* _fadeImage = nullptr;
    Engine::SubscriptionBag _fadeDisposable;
    Engine::ObservableValue<Engine::Ref<UIWindow>> _currentWindow;
    // Holds the subscription on _newEntity, made in Initialize and cleared in OnDisable.
    Engine::SubscriptionBag _lifetimeDisposables;
};

}  // namespace Brimlet::Core::UI::Manager
