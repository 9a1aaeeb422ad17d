// The pointer under a map popup that shows which point it belongs to, painted once per run.
#pragma once

#include <memory>

namespace Engine {
class Sprite;
}

namespace Veltra::UI::PopupArt {

// White downward triangle, tinted like the popup's card.
const std::shared_ptr<Engine::Sprite>& Tail();
// The same pointer turned up, for a popup that hangs under its point.
const std::shared_ptr<Engine::Sprite>& TailUp();

}  // namespace Veltra::UI::PopupArt
