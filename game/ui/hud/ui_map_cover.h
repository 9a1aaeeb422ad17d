// UIMapCover: marks a piece of the HUD that covers the map, so that map labels keep clear of it.
#pragma once

#include <vector>

#include "engine/core/object.h"
#include "engine/ui/rect_transform.h"
#include "framework/utilities/mb_with_log.h"

namespace Veltra::UI {

class UIMapCover final : public Brimlet::Utilities::MBWithLog {
    ENGINE_TYPE(Veltra::UI::UIMapCover, Brimlet::Utilities::MBWithLog)
public:
    // The screen rectangle this cover takes (its own rectangle, scales applied).
    Engine::UIRect ScreenRect() const;

    // Covers on active objects, in no particular order.
    static const std::vector<UIMapCover*>& AllEnabled();
    // Whether `rect` (screen pixels) overlaps any enabled cover.
    static bool Covers(const Engine::UIRect& rect);
    // The enabled covers' rectangles, into `rects` (cleared first). Laying a cover out walks its
    // whole parent chain: a pass over many map labels lays each cover out once, not per label.
    static void CollectScreenRects(std::vector<Engine::UIRect>& rects);
    static bool AnyOverlaps(const std::vector<Engine::UIRect>& rects, const Engine::UIRect& rect);

    ~UIMapCover() override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void Unlist();
    int _index = -1;
};

}  // namespace Veltra::UI
