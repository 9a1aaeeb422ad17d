// Size-class free lists for coroutine frames (main thread only; memory is kept for reuse).
#include "engine/tasks/detail/frame_pool.h"

#include <array>
#include <new>

namespace Engine::detail {
namespace {

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer must see every frame come and go to catch use after free.
constexpr bool kPooling = false;
#else
constexpr bool kPooling = true;
#endif

constexpr std::size_t kGranule = 64;
constexpr std::size_t kClasses = 32;  // frames up to 2 KiB are pooled

struct FreeFrame {
    FreeFrame* Next;
};

std::array<FreeFrame*, kClasses>& FreeLists() {
    thread_local std::array<FreeFrame*, kClasses> lists{};
    return lists;
}

std::size_t ClassOf(std::size_t size) {
    return (size + kGranule - 1) / kGranule - 1;
}

}  // namespace

void* FramePool::Allocate(std::size_t size) {
    const std::size_t c = ClassOf(size);
    if (!kPooling || c >= kClasses) {
        return ::operator new(size);
    }
    FreeFrame*& head = FreeLists()[c];
    if (head != nullptr) {
        FreeFrame* frame = head;
        head = frame->Next;
        return frame;
    }
    return ::operator new((c + 1) * kGranule);
}

void FramePool::Free(void* frame, std::size_t size) noexcept {
    const std::size_t c = ClassOf(size);
    if (!kPooling || c >= kClasses) {
        ::operator delete(frame);
        return;
    }
    auto* node = static_cast<FreeFrame*>(frame);
    node->Next = FreeLists()[c];
    FreeLists()[c] = node;
}

}  // namespace Engine::detail
