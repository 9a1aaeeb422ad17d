// UIMapCover: a registry of the enabled covers, kept without allocating once warm.
#include "game/ui/hud/ui_map_cover.h"

#include "engine/core/game_object.h"

namespace Veltra::UI {
namespace {

// Covers list themselves in OnEnable and leave through Unlist, and the queries walk the shared
// list. While a cover is listed, its _index is its place there; otherwise it is -1.
std::vector<UIMapCover*>& Registry() {
    static std::vector<UIMapCover*> covers;
    return covers;
}

}  // namespace

Engine::UIRect UIMapCover::ScreenRect() const {
    const auto* rect = GetGameObject().GetComponent<Engine::RectTransform>();
    return rect != nullptr ? rect->ScreenRect() : Engine::UIRect{};
}

const std::vector<UIMapCover*>& UIMapCover::AllEnabled() {
    return Registry();
}

bool UIMapCover::Covers(const Engine::UIRect& rect) {
    for (const UIMapCover* cover : Registry()) {
        if (cover->ScreenRect().Overlaps(rect)) {
            return true;
        }
    }
    return false;
}

void UIMapCover::CollectScreenRects(std::vector<Engine::UIRect>& rects) {
    rects.clear();
    for (const UIMapCover* cover : Registry()) {
        rects.push_back(cover->ScreenRect());
    }
}

bool UIMapCover::AnyOverlaps(const std::vector<Engine::UIRect>& rects, const Engine::UIRect& rect) {
    for (const Engine::UIRect& cover : rects) {
        if (cover.Overlaps(rect)) {
            return true;
        }
    }
    return false;
}

UIMapCover::~UIMapCover() {
    // Does nothing if OnDisable already took the cover off; otherwise it keeps a dangling pointer
    // out of the list.
    Unlist();
}

void UIMapCover::OnEnable() {
    // A cover already listed is not added twice.
    if (_index < 0) {
        _index = static_cast<int>(Registry().size());
        Registry().push_back(this);
    }
}

void UIMapCover::OnDisable() {
    Unlist();
}

// Swap-and-pop: the order of covers does not matter.
void UIMapCover::Unlist() {
    if (_index < 0) {
        return;
    }
    auto& covers = Registry();
    // Removing the first of three moves the third into slot 0 and sets its _index to 0.
    covers[static_cast<size_t>(_index)] = covers.back();
    covers[static_cast<size_t>(_index)]->_index = _index;
    covers.pop_back();
    // Comes last: when this cover is itself the last one, the line that updates the moved cover's
    // _index writes to this cover.
    _index = -1;
}

}  // namespace Veltra::UI
