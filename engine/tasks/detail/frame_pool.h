// Recycles coroutine frames by size class, so steady-state task traffic stays off the heap.
#pragma once

#include <cstddef>

namespace Engine::detail {

class FramePool {
public:
    static void* Allocate(std::size_t size);
    static void Free(void* frame, std::size_t size) noexcept;
};

}  // namespace Engine::detail
