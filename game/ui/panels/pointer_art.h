// Pictures of the off-screen pointers and the tutorial finger, painted once.
#pragma once

#include <memory>

namespace Engine {
class Sprite;
}

namespace Veltra::UI::PointerArt {

// A round badge with a pointed tip, the tip turned `angleDegrees` from up (counter-clockwise),
// in 16 steps: our UI draws rectangles upright, so turning is done by picking a picture.
const std::shared_ptr<Engine::Sprite>& Arrow(float angleDegrees);
// A pointing hand and its soft shadow.
const std::shared_ptr<Engine::Sprite>& Finger();
const std::shared_ptr<Engine::Sprite>& FingerShadow();
// A heart, filled red or an empty outline.
const std::shared_ptr<Engine::Sprite>& Heart(bool full);

}  // namespace Veltra::UI::PointerArt
