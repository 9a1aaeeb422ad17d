// BitSet: growth and copying.
#include "framework/core/ecs/bit_set.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace Brimlet::Core::ECS {

BitSet& BitSet::AssignFar(const BitSet& other) {
    if (this == &other) {
        return *this;
    }
    if (other._size <= InlineWords) {
        std::copy(other._local, other._local + InlineWords, _local);
    } else {
        if (_farCapacity < other._size) {
            delete[] _far;
            _far = new uint32_t[other._size];
            _farCapacity = other._size;
        }
        std::copy(other._far, other._far + other._size, _far);
    }
    _size = other._size;
    return *this;
}

// Exchanges ownership of the far blocks along with the sizes that say which storage is live, so
// each block is still freed once.
void BitSet::Swap(BitSet& other) noexcept {
    std::swap(_size, other._size);
    std::swap(_farCapacity, other._farCapacity);
    std::swap(_local, other._local);
    std::swap(_far, other._far);
}

// Callers pass a `words` no smaller than `_size`; the fills below rely on it.
uint32_t* BitSet::Grow(size_t words) {
    if (words > InlineWords) {
        const uint32_t* old = Words();
        if (_farCapacity < words) {
            // At least doubles, so repeated growth copies rarely: from capacity 5, asking for 6
            // words allocates 10.
            const size_t capacity = std::max(words, static_cast<size_t>(_farCapacity) * 2);
            auto* grown = new uint32_t[capacity];
            std::copy(old, old + _size, grown);
            delete[] _far;
            _far = grown;
            _farCapacity = static_cast<uint32_t>(capacity);
        } else if (_size <= InlineWords) {
            // A far block kept from an earlier, longer value holds stale words, so the live inline
            // ones replace them.
            std::copy(_local, _local + _size, _far);
        }
        std::fill(_far + _size, _far + words, 0u);
    } else {
        std::fill(_local + _size, _local + words, 0u);
    }
    // Set last, because Words() picks inline or far storage by `_size`.
    _size = static_cast<uint32_t>(words);
    return Words();
}

void BitSet::ThrowNullOther() {
    throw std::invalid_argument("other");
}

}  // namespace Brimlet::Core::ECS
