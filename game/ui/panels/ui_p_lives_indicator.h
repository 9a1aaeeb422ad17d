// UIPLivesIndicator: a row of hearts, full or empty, for a lives counter.
// No screen shows it yet: the map game has no lives. It is meant for a kit level whose player
// has a number of lives (a counter bound with SetLives), beside the arena's health bars.
#pragma once

#include <memory>
#include <vector>

#include "engine/reactive/observable_value.h"
#include "framework/core/ui/ui_panel.h"

namespace Engine {
class GameObject;
class Sprite;
class UIImage;
}  // namespace Engine

namespace Veltra::UI {

class UIPLivesIndicator final : public Brimlet::Core::UI::UIWindowDependentPanel {
    ENGINE_TYPE(Veltra::UI::UIPLivesIndicator, Brimlet::Core::UI::UIWindowDependentPanel)
public:
    // Set by the template.
    std::shared_ptr<Engine::Sprite> _fullHeartSprite;
    std::shared_ptr<Engine::Sprite> _emptyHeartSprite;
    std::vector<Engine::GameObject*> _heartsGOs;

    // The counter bound at the next showing; its value then is the maximum. Without one, a
    // new counter of 0 is bound, which hides every heart.
    void SetLives(std::shared_ptr<Engine::ObservableValue<int>> lives) {
        _lives = std::move(lives);
    }
    const std::vector<Engine::UIImage*>& HeartsImages() const { return _heartsImages; }

protected:
    Engine::Task<> OnCreation() override;
    void OnShowBegin() override;

private:
    std::vector<Engine::UIImage*> _heartsImages;
    std::shared_ptr<Engine::ObservableValue<int>> _lives;
};

}  // namespace Veltra::UI
