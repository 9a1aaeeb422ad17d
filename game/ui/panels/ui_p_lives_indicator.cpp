// Lives indicator: slots up to the maximum, full hearts up to the count.
#include "game/ui/panels/ui_p_lives_indicator.h"

#include "engine/core/game_object.h"
#include "engine/ui/ui_image.h"

namespace Veltra::UI {

// Shows a lives counter as hearts: OnCreation collects the heart images, and OnShowBegin switches
// on as many hearts as the counter then holds and swaps their sprites as it changes. A null heart
// keeps a null entry, so both lists share one index.
Engine::Task<> UIPLivesIndicator::OnCreation() {
    for (Engine::GameObject* heart : _heartsGOs) {
        _heartsImages.push_back(heart != nullptr ? heart->GetComponent<Engine::UIImage>()
                                                 : nullptr);
    }
    co_return;
}

void UIPLivesIndicator::OnShowBegin() {
    auto lives = _lives ? _lives : std::make_shared<Engine::ObservableValue<int>>(0);
    const int maximum = lives->Value();
    for (size_t i = 0; i < _heartsGOs.size(); ++i) {
        if (_heartsGOs[i] != nullptr) {
            _heartsGOs[i]->SetActive(static_cast<int>(i) < maximum);
        }
    }
    // The maximum is fixed for the showing: opened at 3, a later count of 5 fills no fourth heart.
    ShowtimeDisposables.Add(lives->Subscribe([this, maximum, lives](const int& count) {
        for (size_t i = 0; i < _heartsImages.size() && static_cast<int>(i) < maximum; ++i) {
            if (_heartsImages[i] != nullptr) {
                _heartsImages[i]->SpriteImage =
                    static_cast<int>(i) < count ? _fullHeartSprite : _emptyHeartSprite;
            }
        }
    }));
}

}  // namespace Veltra::UI
