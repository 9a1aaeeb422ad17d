// DrawnPoses: while one lives, the transform of every dynamic body with interpolation on holds the
// pose drawn for this frame, between its last two physics steps by the time since the last one;
// when it goes the physics poses are back, bit for bit. Renderers draw inside one, so that only
// the picture moves: game logic, casts and dumps see the physics poses. Nested ones do nothing.
#pragma once

namespace Engine {

class DrawnPoses {
public:
    DrawnPoses();
    ~DrawnPoses();
    DrawnPoses(const DrawnPoses&) = delete;
    DrawnPoses& operator=(const DrawnPoses&) = delete;

private:
    bool _putIn = false;
};

}  // namespace Engine
