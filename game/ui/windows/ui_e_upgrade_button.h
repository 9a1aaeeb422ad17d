// UIEUpgradeButton: a button inside a window or panel that buys one level of a numbered upgrade.
// It binds afresh each time its parent entity opens.
// No screen holds one yet: the save record keeps no level per upgrade, and
// UpgradesConfig::GetUpgradeRP defines none. A shop screen may hold one once such a level is
// stored; until then its level comes from SetLevelSource.
#pragma once

#include <functional>

#include "engine/core/object.h"
#include "engine/reactive/observable_value.h"
#include "engine/reactive/subscription_bag.h"
#include "engine/render/color.h"
#include "engine/tasks/task.h"
#include "framework/utilities/mb_with_log.h"
#include "game/configs/upgrades_config.h"

namespace Engine {
class Button;
class UIText;
}  // namespace Engine

namespace Brimlet::Core::UI {
class UIEntity;
}

namespace Veltra::AppManagers {
class MConfig;
class MData;
}  // namespace Veltra::AppManagers

namespace Veltra::UI {

class UIEUpgradeButton final : public Brimlet::Utilities::MBWithLog {
    ENGINE_TYPE(Veltra::UI::UIEUpgradeButton, Brimlet::Utilities::MBWithLog)
public:
    struct Parts {
        Configs::UpgradeType Type = Configs::UpgradeType::Upgrade1;
        Engine::Ref<Engine::Button> Button;
        Engine::Ref<Engine::UIText> NameText;
        Engine::Ref<Engine::UIText> LevelText;
        Engine::Ref<Engine::UIText> CostText;
        Engine::Color NameTextColorActive = Engine::Color::White();
        Engine::Color NameTextColorInactive = Engine::Color(1.0f, 1.0f, 1.0f, 0.5f);
    };
    // Where an upgrade's level is kept; by default the upgrades configuration's look-up, which
    // has no stored level for any type yet (so no screen holds this button).
    using LevelSource = std::function<Engine::ObservableValue<int>&(Configs::UpgradeType)>;

    // Both before the object wakes.
    void SetParts(Parts parts) { _parts = std::move(parts); }
    void SetLevelSource(LevelSource source) { _levelSource = std::move(source); }

    int CurrentCost() const { return _currentCost; }

protected:
    void Awake() override;

private:
    Engine::Task<> Initialize();
    void Bind();
    void Refresh();

    Parts _parts;
    LevelSource _levelSource;
    Engine::Ref<Brimlet::Core::UI::UIEntity> _parentEntity;
    AppManagers::MData* _mData = nullptr;
    AppManagers::MConfig* _mConfig = nullptr;
    const Configs::UpgradesConfig* _upgradesConfig = nullptr;
    Engine::ObservableValue<int>* _levelRP = nullptr;
    int _currentCost = 0;
    Engine::SubscriptionBag _lifetime;
};

}  // namespace Veltra::UI
