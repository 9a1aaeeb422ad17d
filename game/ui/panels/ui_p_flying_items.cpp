// Flying items: the per-sprite pools, the choice of a burst's run and the flight routine.
#include "game/ui/panels/ui_p_flying_items.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "engine/tasks/waits.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_image.h"
#include "framework/core/managers/managers.h"
#include "game/app_managers/m_camera.h"
#include "game/utilities/animation_curves/curves.h"

namespace Veltra::UI {
namespace {

// Flies bursts of pictures from a start to a target and reuses them through one pool per sprite.
// The overloads for map objects and UI rectangles both convert to viewport points and end in the
// overload that takes those; it finds or makes the pool, reserves a run of neighbouring indices
// and starts Flight. Flight moves the run's items frame by frame and, at its end, gives the run
// back through EndRun. Until then the run stays in ActiveRanges, so two bursts of one sprite share
// a pool but no item. An item that lands in mid-flight has kArrived added to its Progress, which
// makes later frames skip it.
constexpr float kArrived = 1337.0f;

// The square root spreads the points evenly over the disc instead of crowding the middle: a draw
// of 0.25 gives radius 0.5, and the inner disc of that radius holds a quarter of the area.
glm::vec2 RandomInsideUnitCircle() {
    const float angle = Engine::Random::Range(0.0f, 2.0f * std::numbers::pi_v<float>);
    const float r = std::sqrt(Engine::Random::Value());
    return {r * std::cos(angle), r * std::sin(angle)};
}

glm::vec2 RectViewportCentre(const Engine::RectTransform& rect) {
    const glm::vec2 centre = rect.ScreenRect().Center();
    // At least 1, so a screen without a size never divides by zero.
    const float w = static_cast<float>(std::max(Engine::Screen::Width(), 1));
    const float h = static_cast<float>(std::max(Engine::Screen::Height(), 1));
    return {centre.x / w, centre.y / h};
}

}  // namespace

// Doubles from 1 until the value fits: 5 gives 8, 8 stays 8, and zero or less gives 0.
int UIPFlyingItems::NextPowerOfTwo(int value) {
    if (value <= 0) {
        return 0;
    }
    int p = 1;
    while (p < value) {
        p <<= 1;
    }
    return p;
}

Engine::Task<> UIPFlyingItems::OnCreation() {
    using Brimlet::Core::ManagersCore::Managers;
    AppManagers::MCamera* const camera = co_await Managers::ResolveAsync<AppManagers::MCamera>();
    // Without a camera only the map object overload does nothing; the other two don't need one.
    if (camera != nullptr) {
        _mainCamera = camera->MainCamera();
    }
    // These items have no sprite of their own yet; the first burst gives them its sprite and takes
    // the whole list as its pool.
    _startItemList.reserve(kStartItems);
    for (int i = 0; i < kStartItems; ++i) {
        _startItemList.push_back(MakeItem(nullptr));
    }
}

FlyingItemInfo UIPFlyingItems::MakeItem(const std::shared_ptr<Engine::Sprite>& sprite) {
    Engine::GameObject& go =
        Engine::GameObject::Create("FlyingItem", &GetGameObject().GetTransform());
    auto& rect = go.AddComponent<Engine::RectTransform>();
    // Both anchors lie on the parent's (0, 0) corner, so AnchoredPosition counts from the same
    // origin as the start and target that Flight works with.
    rect.AnchorMin = rect.AnchorMax = {0.0f, 0.0f};
    auto& image = go.AddComponent<Engine::UIImage>();
    image.RaycastTarget = false;
    if (_itemPrefab != nullptr) {
        rect.SizeDelta =
            _itemPrefab->GetGameObject().GetComponent<Engine::RectTransform>()->SizeDelta;
        image.Tint = _itemPrefab->Tint;
        image.Shadow = _itemPrefab->Shadow;
        image.SpriteImage = _itemPrefab->SpriteImage;
    }
    if (sprite) {
        image.SpriteImage = sprite;
    }
    // Items wait switched off; Flight switches them on, and ItemsInFlight counts by this flag.
    go.SetActive(false);
    ++_createdItems;
    return FlyingItemInfo{&rect, {0.0f, 0.0f}, 0.0f};
}

// Adds the amount rounded up to a power of two, so 5 more items become 8. New items go at the end,
// which keeps the indices of reserved runs valid, but the list may move in memory and references
// into it don't survive.
void UIPFlyingItems::Grow(ItemTypePool& pool, const std::shared_ptr<Engine::Sprite>& sprite,
                          int amount) {
    const int add = NextPowerOfTwo(amount);
    pool.ItemList.reserve(pool.ItemList.size() + static_cast<size_t>(add));
    for (int i = 0; i < add; ++i) {
        pool.ItemList.push_back(MakeItem(sprite));
    }
}

// Counts free items wherever they lie. They may be split over several gaps, so a sufficient count
// doesn't promise that a run fits.
int UIPFlyingItems::FreeItems(const ItemTypePool& pool) {
    int used = 0;
    for (const Int2& r : pool.ActiveRanges) {
        used += r.y - r.x;
    }
    return static_cast<int>(pool.ItemList.size()) - used;
}

// Runs are kept in index order and never overlap, so a gap between list neighbours is free.
Int2 UIPFlyingItems::ChooseRun(ItemTypePool& pool, const std::shared_ptr<Engine::Sprite>& sprite,
                               int amount) {
    // Takes the first gap that is wide enough; the last step, with i past the final run, tests the
    // tail of the pool. With 32 items, runs 0-5 and 10-12 and an amount of 6, the gaps are 0, 5
    // and 20, so the run is 12-18. If nothing fits, Grow lengthens the tail by at least the amount
    // and the next pass succeeds.
    while (true) {
        const int size = static_cast<int>(pool.ItemList.size());
        int previousEnd = 0;
        for (size_t i = 0; i <= pool.ActiveRanges.size(); ++i) {
            const int nextStart = i < pool.ActiveRanges.size() ? pool.ActiveRanges[i].x : size;
            if (amount <= nextStart - previousEnd) {
                const Int2 run{previousEnd, previousEnd + amount};
                // Inserting at i keeps the runs in index order, which the gap arithmetic depends
                // on.
                pool.ActiveRanges.insert(pool.ActiveRanges.begin() + static_cast<long>(i), run);
                return run;
            }
            if (i < pool.ActiveRanges.size()) {
                previousEnd = pool.ActiveRanges[i].y;
            }
        }
        Grow(pool, sprite, amount);
    }
}

const ItemTypePool* UIPFlyingItems::PoolOf(const std::shared_ptr<Engine::Sprite>& sprite) const {
    auto it = _itemDictionary.find(sprite.get());
    return it != _itemDictionary.end() ? &it->second : nullptr;
}

// Goes by active objects, not by reserved runs: a landed item drops out of the count at once,
// while its index stays reserved until the whole burst ends.
int UIPFlyingItems::ItemsInFlight() const {
    int count = 0;
    for (const auto& [sprite, pool] : _itemDictionary) {
        for (const FlyingItemInfo& item : pool.ItemList) {
            count += item.Trans->GetGameObject().ActiveSelf() ? 1 : 0;
        }
    }
    return count;
}

void UIPFlyingItems::AnimateItemsFly(const Engine::Transform& startTransform,
                                     const Engine::Transform& targetTransform,
                                     std::shared_ptr<Engine::Sprite> sprite, int amount,
                                     float duration, float maxRadius,
                                     Engine::Signal<>* onOneItemReached) {
    if (_mainCamera == nullptr) {
        return;
    }
    const glm::vec3 a = _mainCamera->WorldToViewportPoint(startTransform.Position());
    const glm::vec3 b = _mainCamera->WorldToViewportPoint(targetTransform.Position());
    AnimateItemsFly(glm::vec2(a), glm::vec2(b), std::move(sprite), amount, duration, maxRadius,
                    onOneItemReached);
}

void UIPFlyingItems::AnimateItemsFly(const Engine::RectTransform& startRect,
                                     const Engine::RectTransform& targetRect,
                                     std::shared_ptr<Engine::Sprite> sprite, int amount,
                                     float duration, float maxRadius,
                                     Engine::Signal<>* onOneItemReached) {
    AnimateItemsFly(RectViewportCentre(startRect), RectViewportCentre(targetRect),
                    std::move(sprite), amount, duration, maxRadius, onOneItemReached);
}

void UIPFlyingItems::AnimateItemsFly(glm::vec2 startClipPos, glm::vec2 targetClipPos,
                                     std::shared_ptr<Engine::Sprite> sprite, int amount,
                                     float duration, float maxRadius,
                                     Engine::Signal<>* onOneItemReached) {
    // Nothing flies in these cases, and onOneItemReached isn't executed either.
    if (amount <= 0 || !IsActiveAndEnabled()) {
        return;
    }
    auto it = _itemDictionary.find(sprite.get());
    if (it == _itemDictionary.end()) {
        ItemTypePool pool;
        // Only the first sprite ever flown gets the prepared items; each later sprite starts with
        // a pool grown for its own burst.
        if (!_startItemsTaken) {
            _startItemsTaken = true;
            for (FlyingItemInfo& item : _startItemList) {
                item.Trans->GetGameObject().GetComponent<Engine::UIImage>()->SpriteImage = sprite;
            }
            pool.ItemList = std::move(_startItemList);
            _startItemList = {};
        } else {
            Grow(pool, sprite, amount);
        }
        it = _itemDictionary.emplace(sprite.get(), std::move(pool)).first;
    }
    ItemTypePool& pool = it->second;
    // A first burst of 40 finds 32 prepared items, so 64 are added and the pool holds 96.
    if (FreeItems(pool) < amount) {
        Grow(pool, sprite, amount);
    }
    const Int2 run = ChooseRun(pool, sprite, amount);

    // Anchored positions are canvas units of the panel, whose rectangle covers the screen.
    const auto* rect = GetGameObject().GetComponent<Engine::RectTransform>();
    // Falls back to 1 so that the divisions below stay valid. At scale 2 on a screen 1080 pixels
    // wide, viewport x 0.5 becomes 270 canvas units.
    const float scale = rect != nullptr && rect->ScaleFactor() > 0.0f ? rect->ScaleFactor() : 1.0f;
    const glm::vec2 screen{static_cast<float>(Engine::Screen::Width()),
                           static_cast<float>(Engine::Screen::Height())};
    const glm::vec2 start = startClipPos * screen / scale;
    const glm::vec2 target = targetClipPos * screen / scale;
    // The width serves both axes, so the scatter area is a circle on any screen shape.
    const float radius = maxRadius * screen.x / scale;

    Engine::RoutineHandle handle = Engine::StartRoutine(
        *this, Flight(std::move(sprite), run, start, target, radius, duration, onOneItemReached));
    if (handle.IsRunning()) {
        ShowtimeDisposables.Add([handle]() mutable { handle.Stop(); });
    }
}

// The sprite is held by value because the routine outlives the call that started it. The signal is
// a plain pointer, so it must live until the last item has landed.
Engine::Routine UIPFlyingItems::Flight(std::shared_ptr<Engine::Sprite> sprite, Int2 run,
                                       glm::vec2 start, glm::vec2 target, float radius,
                                       float duration, Engine::Signal<>* onOneItemReached) {
    const Engine::AnimationCurve* fastIn = Utilities::AnimationCurves::Curves::FastIn();
    // Looks the list up anew at each use: another burst of the same sprite can grow it between
    // frames, which would leave a kept reference dangling.
    auto items = [this, &sprite]() -> std::vector<FlyingItemInfo>& {
        return _itemDictionary[sprite.get()].ItemList;
    };
    for (int i = run.x; i < run.y; ++i) {
        FlyingItemInfo& item = items()[static_cast<size_t>(i)];
        // A start below zero delays each item by up to a tenth of the duration: with 2 seconds and
        // a draw of 0.5, Progress starts at -0.05 and the item leaves 0.1 seconds late.
        item.Progress = -0.1f * Engine::Random::Value();
        item.LerpTarget = start + RandomInsideUnitCircle() * radius;
        item.Trans->AnchoredPosition = start;
        item.Trans->GetTransform().SetLocalScale(glm::vec3(_scaleCurve.Evaluate(0.0f)));
        item.Trans->GetGameObject().SetActive(true);
    }
    // A duration of zero or less starts at the end value, so the loop with its division by
    // duration is skipped. Otherwise the loop runs to 1.1, giving the most delayed item time to
    // reach 1.
    const float step = duration > 0.0f ? 0.0f : 1.1f;
    float t = step;
    while (t < 1.1f) {
        co_await Engine::NextFrame();
        const float dt = static_cast<float>(Engine::Time::DeltaTime()) / duration;
        t += dt;
        const float b = std::clamp(fastIn != nullptr ? fastIn->Evaluate(t) : t, 0.0f, 1.0f);
        for (int i = run.x; i < run.y; ++i) {
            FlyingItemInfo& item = items()[static_cast<size_t>(i)];
            if (item.Progress >= kArrived) {
                continue;
            }
            item.Progress += dt;
            if (item.Progress > 1.0f) {
                // The item is marked and switched off before the signal, and not touched after it,
                // since a listener may start a burst that moves the list.
                item.Progress += kArrived;
                item.Trans->GetGameObject().SetActive(false);
                if (onOneItemReached != nullptr) {
                    onOneItemReached->Execute();
                }
                continue;
            }
            const float a = std::clamp(_flightCurve.Evaluate(item.Progress), 0.0f, 1.0f);
            // Two blends make the curve: b, shared by the burst, carries p0 out to the scatter
            // point, while a, the item's own, draws it on to the target. On one axis with start 0,
            // scatter point 10, target 100 and both at 0.5, p0 is 5, p1 is 55 and the item is at
            // 30.
            const glm::vec2 p0 = start + (item.LerpTarget - start) * b;
            const glm::vec2 p1 = item.LerpTarget + (target - item.LerpTarget) * a;
            item.Trans->AnchoredPosition = p0 + (p1 - p0) * a;
            item.Trans->GetTransform().SetLocalScale(
                glm::vec3(_scaleCurve.Evaluate(std::max(item.Progress, 0.0f))));
        }
    }
    // Items a zero duration never moved land at once.
    for (int i = run.x; i < run.y; ++i) {
        FlyingItemInfo& item = items()[static_cast<size_t>(i)];
        if (item.Progress < kArrived) {
            item.Progress += kArrived;
            item.Trans->GetGameObject().SetActive(false);
            if (onOneItemReached != nullptr) {
                onOneItemReached->Execute();
            }
        }
    }
    // The run is released as a whole, after its last item has landed.
    EndRun(sprite, run);
}

void UIPFlyingItems::EndRun(const std::shared_ptr<Engine::Sprite>& sprite, Int2 run) {
    auto it = _itemDictionary.find(sprite.get());
    if (it == _itemDictionary.end()) {
        return;
    }
    auto& ranges = it->second.ActiveRanges;
    // Runs don't overlap, so at most one entry matches, and the others keep their order for
    // ChooseRun.
    ranges.erase(std::remove(ranges.begin(), ranges.end(), run), ranges.end());
}

}  // namespace Veltra::UI
