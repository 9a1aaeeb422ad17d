// UIPFlyingItems: bursts of small pictures (coins, resources) that scatter around a start point
// and fly along a curve to a target, each arrival signalled; pictures are pooled per sprite.
#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/animation_curve.h"
#include "engine/reactive/signal.h"
#include "engine/tasks/routine.h"
#include "framework/core/ui/ui_panel.h"

namespace Engine {
class Camera;
class RectTransform;
class Sprite;
class Transform;
class UIImage;
}  // namespace Engine

namespace Veltra::UI {

struct FlyingItemInfo {
    Engine::RectTransform* Trans = nullptr;
    glm::vec2 LerpTarget{0.0f};
    float Progress = 0.0f;
};

// A burst's run of pool indices: first index and end number (one past the last item).
struct Int2 {
    int x = 0;
    int y = 0;
    friend bool operator==(const Int2&, const Int2&) = default;
};

struct ItemTypePool {
    std::vector<FlyingItemInfo> ItemList;
    std::vector<Int2> ActiveRanges;
};

// Drawn over every window: a burst started as one window gives way to the next keeps flying.
class UIPFlyingItems final : public Brimlet::Core::UI::UIOnTopPanel {
    ENGINE_TYPE(Veltra::UI::UIPFlyingItems, Brimlet::Core::UI::UIOnTopPanel)
public:
    static constexpr int kStartItems = 32;

    // Set by the panel's template.
    Engine::UIImage* _itemPrefab = nullptr;
    Engine::AnimationCurve _flightCurve = Engine::AnimationCurve::EaseInOut(0, 0, 1, 1);
    Engine::AnimationCurve _scaleCurve = Engine::AnimationCurve::LinearRamp(0, 1, 1, 1);

    // Start and target as map objects (through the map camera).
    void AnimateItemsFly(const Engine::Transform& startTransform,
                         const Engine::Transform& targetTransform,
                         std::shared_ptr<Engine::Sprite> sprite, int amount, float duration,
                         float maxRadius, Engine::Signal<>* onOneItemReached = nullptr);
    // Start and target as UI rectangles.
    void AnimateItemsFly(const Engine::RectTransform& startRect,
                         const Engine::RectTransform& targetRect,
                         std::shared_ptr<Engine::Sprite> sprite, int amount, float duration,
                         float maxRadius, Engine::Signal<>* onOneItemReached = nullptr);
    // Start and target as viewport points (0..1); `maxRadius` is a fraction of the screen width.
    void AnimateItemsFly(glm::vec2 startClipPos, glm::vec2 targetClipPos,
                         std::shared_ptr<Engine::Sprite> sprite, int amount, float duration,
                         float maxRadius, Engine::Signal<>* onOneItemReached = nullptr);

    // For tests and dumps: every picture object the panel made, and the pool of a sprite.
    int CreatedItems() const { return _createdItems; }
    const ItemTypePool* PoolOf(const std::shared_ptr<Engine::Sprite>& sprite) const;
    // Items flying right now, over all pools.
    int ItemsInFlight() const;

    static int NextPowerOfTwo(int value);

protected:
    Engine::Task<> OnCreation() override;

private:
    FlyingItemInfo MakeItem(const std::shared_ptr<Engine::Sprite>& sprite);
    void Grow(ItemTypePool& pool, const std::shared_ptr<Engine::Sprite>& sprite, int amount);
    static int FreeItems(const ItemTypePool& pool);
    Int2 ChooseRun(ItemTypePool& pool, const std::shared_ptr<Engine::Sprite>& sprite, int amount);
    Engine::Routine Flight(std::shared_ptr<Engine::Sprite> sprite, Int2 run, glm::vec2 start,
                           glm::vec2 target, float radius, float duration,
                           Engine::Signal<>* onOneItemReached);
    void EndRun(const std::shared_ptr<Engine::Sprite>& sprite, Int2 run);

    Engine::Camera* _mainCamera = nullptr;
    std::vector<FlyingItemInfo> _startItemList;
    bool _startItemsTaken = false;
    std::unordered_map<const Engine::Sprite*, ItemTypePool> _itemDictionary;
    int _createdItems = 0;
};

}  // namespace Veltra::UI
