// Wait queues of the player loop: where suspended tasks, routines and timers wait for a pass.
#pragma once

#include <cstdint>

#include "engine/core/detail/intrusive_list.h"

namespace Engine {

enum class LoopTiming {
    FrameStart,   // right after time advanced, before any script runs
    FixedUpdate,  // after each physics step
    Update,       // after the behaviours' Update
    LateUpdate,   // after the behaviours' LateUpdate
};

// A waiter in one of the loop's queues. Tick() runs once per pass of its timing, never in the
// pass that was current when it was enqueued; it either enqueues itself again or finishes.
// Destroying a waiter takes it out of its queue.
class WaitNode : public detail::IntrusiveNode {
public:
    virtual ~WaitNode() = default;
    virtual void Tick() = 0;

private:
    friend class PlayerLoop;
    friend class Runtime;
    int64_t _epoch = 0;
};

class PlayerLoop {
public:
    static void Enqueue(LoopTiming timing, WaitNode& node);
};

}  // namespace Engine
