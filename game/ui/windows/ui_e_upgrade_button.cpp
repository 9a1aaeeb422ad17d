// The upgrade button's bindings per opening of its parent.
#include "game/ui/windows/ui_e_upgrade_button.h"

#include <exception>
#include <string>

#include "engine/core/game_object.h"
#include "engine/tasks/run_parallel.h"
#include "engine/ui/button.h"
#include "engine/ui/ui_text.h"
#include "framework/core/managers/managers.h"
#include "framework/core/ui/ui_entity.h"
#include "game/app_managers/m_config.h"
#include "game/app_managers/m_data.h"

namespace Veltra::UI {

using Brimlet::Core::ManagersCore::Managers;

// Sells one level of an upgrade for money. Awake finds the enclosing UIEntity and starts
// Initialize, which resolves the managers and then listens for the parent's openings; each opening
// runs Bind. Bind looks up the cost table and the level cell and subscribes the labels, the click
// and the money check. They share _currentCost, the price of the next level, which Refresh
// compares with the money to enable or dim the button.
void UIEUpgradeButton::Awake() {
    _parentEntity = GetGameObject().GetComponentInParent<Brimlet::Core::UI::UIEntity>();
    if (!_parentEntity) {
        // Content error: the button stays inert rather than taking the game down.
        LogError("Parent UIEntity was not found");
        return;
    }
    Engine::RunParallel(Initialize(), this);
}

Engine::Task<> UIEUpgradeButton::Initialize() {
    const bool resolved = co_await Managers::ResolveAllAsync(_mData, _mConfig);
    if (!resolved) {
        co_return;
    }
    _upgradesConfig = &_mConfig->Upgrades();
    // Read again after the await, as the parent may have gone while the managers resolved.
    Brimlet::Core::UI::UIEntity* parent = _parentEntity.Get();
    if (parent == nullptr) {
        co_return;
    }
    // Changes only (the cell notifies no repeats), openings only.
    _lifetime.Add(parent->IsOpen().Subscribe([this](const bool& open) {
        if (open) {
            Bind();
        }
    }));
}

void UIEUpgradeButton::Bind() {
    Brimlet::Core::UI::UIEntity* parent = _parentEntity.Get();
    if (parent == nullptr || _upgradesConfig == nullptr) {
        return;
    }
    const Configs::UpgradeType type = _parts.Type;
    const Configs::UpgradeCostData* costs = _upgradesConfig->Upgrades.TryGet(type);
    if (costs == nullptr) {
        LogError("No cost table for upgrade " + std::to_string(static_cast<int>(type)));
        return;
    }
    try {
        // Only the cell's address is kept, so the cell must outlive the subscriptions and clicks
        // made below. A look-up that throws leaves this opening without bindings.
        _levelRP = _levelSource ? &_levelSource(type) : &_upgradesConfig->GetUpgradeRP(type);
    } catch (const std::exception& e) {
        LogError(e.what());
        return;
    }
    _currentCost = costs->GetCost(_levelRP->Value());
    parent->ShowtimeDisposables.Add(_levelRP->Subscribe([this, costs](const int& level) {
        if (Engine::UIText* text = _parts.LevelText.Get()) {
            // The cell counts from 0 and the label from 1: a stored 0 reads "lvl 1".
            text->Text = "lvl " + std::to_string(level + 1);
        }
        _currentCost = costs->GetCost(level);
        if (Engine::UIText* text = _parts.CostText.Get()) {
            text->Text = std::to_string(_currentCost);
        }
    }));
    if (Engine::Button* button = _parts.Button.Get()) {
        parent->ButtonsBindingsDisposables.Add(button->OnClickAsObservable().Subscribe([this] {
            auto& money = _mData->CSD.Money;
            // The exact price is enough: 100 in hand at a cost of 100 buys the level and leaves 0.
            if (money.Value() < static_cast<double>(_currentCost)) {
                return;
            }
            // Paid before the level rises: the level's subscriber replaces _currentCost with the
            // next price, which would otherwise be the one charged.
            money = money.Value() - static_cast<double>(_currentCost);
            *_levelRP = _levelRP->Value() + 1;
            // The money write above was judged against the old price, so the button is judged
            // again with the new one.
            Refresh();
        }));
    }
    parent->ShowtimeDisposables.Add(
        _mData->CSD.Money.Subscribe([this](const double&) { Refresh(); }));
}

void UIEUpgradeButton::Refresh() {
    const bool affordable = _mData->CSD.Money.Value() >= static_cast<double>(_currentCost);
    if (Engine::Button* button = _parts.Button.Get()) {
        button->Interactable = affordable;
    }
    if (Engine::UIText* text = _parts.NameText.Get()) {
        text->Tint = affordable ? _parts.NameTextColorActive : _parts.NameTextColorInactive;
    }
}

}  // namespace Veltra::UI
