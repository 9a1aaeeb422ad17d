// DrawnPoses: hands the drawing pass to the runtime's 3-D world, if it has one.
#include "engine/physics/drawn_poses.h"

#include "engine/physics/detail/world_3d.h"

namespace Engine {

DrawnPoses::DrawnPoses() {
    if (detail::World3D* world = detail::World3D::TryGet()) {
        _putIn = world->PutInDrawnPoses();
    }
}

DrawnPoses::~DrawnPoses() {
    if (!_putIn) {
        return;
    }
    if (detail::World3D* world = detail::World3D::TryGet()) {
        world->TakeOutDrawnPoses();
    }
}

}  // namespace Engine
