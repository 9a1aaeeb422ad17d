// Shared pieces of the UI tests: entities that write their callbacks to a journal, their
// templates, and a fixture that puts the UI manager in a scene.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/templates.h"
#include "engine/tasks/waits.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/canvas_raycaster.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_image.h"
#include "framework/core/ui/ui_config.h"
#include "framework/core/ui/ui_manager.h"
#include "framework/core/ui/ui_panel.h"
#include "framework/core/ui/ui_window.h"

namespace Veltra::UI::Testing {

// The static lives in an inline function, so every translation unit that includes this header
// shares one journal. Entries stay in the order the callbacks ran, which lets a test compare whole
// sequences across several entities.
inline std::vector<std::string>& Journal() {
    static std::vector<std::string> journal;
    return journal;
}

// Writes "<Name>.<Callback>" for each callback; its own show and hide animations last
// `AnimationSeconds` of game time.
template <class Base>
class Journaled : public Base {
public:
    // At zero, the default, both animations finish without suspending, so a show or hide needs no
    // game time from this class.
    float AnimationSeconds = 0.0f;
    double CreationSeconds = 0.0;

protected:
    // The entry is written before the wait, so the journal tells when creation began, not when it
    // finished.
    Engine::Task<> OnCreation() override {
        Write("OnCreation");
        if (CreationSeconds > 0.0) {
            co_await Engine::Delay(CreationSeconds);
        }
    }
    void OnShowBegin() override { Write("OnShowBegin"); }
    // The token goes into the delay so that a cancelled show can end the wait early. Nothing is
    // journaled here; OnShowBegin and OnShowEnd mark the two sides.
    Engine::Task<> ShowAnimation(Engine::CancellationToken ct) override {
        if (AnimationSeconds > 0.0f) {
            co_await Engine::Delay(AnimationSeconds, ct);
        }
    }
    void OnShowEnd() override { Write("OnShowEnd"); }
    void OnHideBegin() override { Write("OnHideBegin"); }
    Engine::Task<> HideAnimation(Engine::CancellationToken ct) override {
        if (AnimationSeconds > 0.0f) {
            co_await Engine::Delay(AnimationSeconds, ct);
        }
    }
    void OnHideEnd() override { Write("OnHideEnd"); }

private:
    // The explicit this-> is required because GetGameObject comes from a base that depends on the
    // template parameter. An object named "A" yields "A.OnShowEnd".
    void Write(const char* what) { Journal().push_back(this->GetGameObject().Name() + "." + what); }
};

// The types from here to UIPSelf add no behaviour. They are separate classes because templates and
// Resolve pick an entity by its C++ type.
class UIWA : public Journaled<Brimlet::Core::UI::UIWindow> {};
class UIWB : public Journaled<Brimlet::Core::UI::UIWindow> {};
class UIPDependent : public Journaled<Brimlet::Core::UI::UIWindowDependentPanel> {};
class UIPOtherDependent : public Journaled<Brimlet::Core::UI::UIWindowDependentPanel> {};
class UIPPopUp : public Journaled<Brimlet::Core::UI::UIPopUpPanel> {};
class UIPDefault : public Journaled<Brimlet::Core::UI::UIDefaultPanel> {};
class UIPUnder : public Journaled<Brimlet::Core::UI::UIUnderWindowPanel> {};
class UIPOnTop : public Journaled<Brimlet::Core::UI::UIOnTopPanel> {};
class UIPSelf : public Journaled<Brimlet::Core::UI::UISelfDependentPanel> {};

// The parts every entity object carries.
inline void AddEntityParts(Engine::GameObject& go) {
    go.AddComponent<Engine::RectTransform>().Stretch();
    go.AddComponent<Engine::Canvas>();
    go.AddComponent<Engine::CanvasRaycaster>();
    go.AddComponent<Engine::CanvasGroup>();
}

// The lambda keeps its own copy of setup, so the caller's function may go out of scope after
// registering. Setup runs last, when the entity and its parts exist, and is the place to set
// AnimationSeconds or CreationSeconds. The default nullptr makes an empty function, which is
// skipped.
template <class E>
void RegisterEntityTemplate(const std::string& name,
                            std::function<void(Engine::GameObject&, E&)> setup = nullptr) {
    Engine::Templates::Register(name, [setup](Engine::GameObject& go) {
        AddEntityParts(go);
        E& entity = go.AddComponent<E>();
        if (setup) {
            setup(go, entity);
        }
    });
}

struct UIFixture : ::testing::Test {
    Engine::Runtime runtime;
    Engine::LogCapture log;
    Brimlet::Core::UI::Manager::UIManager* manager = nullptr;

    UIFixture() { Journal().clear(); }
    // This body runs before the members are destroyed, so callbacks written while the runtime
    // shuts down would land after this clear. The clear in the constructor covers them.
    ~UIFixture() override { Journal().clear(); }

    // The manager on a root canvas, woken with `settings`.
    Brimlet::Core::UI::Manager::UIManager& BuildManager(
        Brimlet::Core::UI::Manager::UIManagerSettings settings) {
        Engine::GameObject& go = Engine::GameObject::Create("UIRoot");
        // Kept inactive while components are added, so the manager is configured before activation
        // wakes it.
        go.SetActive(false);
        go.AddComponent<Engine::RectTransform>().Stretch();
        go.AddComponent<Engine::Canvas>();
        go.AddComponent<Engine::CanvasScaler>();
        go.AddComponent<Engine::CanvasGroup>();
        manager = &go.AddComponent<Brimlet::Core::UI::Manager::UIManager>();
        manager->Configure(std::move(settings));
        go.SetActive(true);
        return *manager;
    }

    static std::shared_ptr<Brimlet::Core::UI::UIConfig> Config(
        std::vector<Brimlet::Core::UI::UIEntityData> entities,
        Brimlet::Core::UI::TransitionsDictionary transitions = {}) {
        auto config = std::make_shared<Brimlet::Core::UI::UIConfig>();
        config->UIEntities = std::move(entities);
        config->Transitions = std::move(transitions);
        return config;
    }

    // Call BuildManager first, since manager is null until then.
    template <class T>
    T& Resolve() {
        T* entity = manager->ResolveUIEntity<T>();
        EXPECT_NE(entity, nullptr);
        return *entity;
    }

    // The task has completed without a failure.
    template <class T>
    static void Finish(Engine::Task<T>&& task) {
        // ASSERT_TRUE returns from this helper alone: Result is not read from an unfinished task,
        // but the calling test carries on.
        ASSERT_TRUE(task.IsCompleted());
        task.Result();
    }
    template <class T>
    static void Finish(Engine::Task<T>& task) {
        // The cast selects the rvalue overload. Passing the plain lvalue would choose this
        // overload again and recurse without end.
        Finish(std::move(task));
    }
};

}  // namespace Veltra::UI::Testing
