// BitSet: word-wise set, clear and the two tests entity matching is made of.
#include "framework/core/ecs/bit_set.h"

#include <algorithm>
#include <stdexcept>

namespace Brimlet::Core::ECS {

void BitSet::SetBit(int i) {
    const size_t word = static_cast<size_t>(i) >> ByteSize;
    if (_bits.size() <= word) {
        _bits.resize(word + 1, 0u);
    }
    _bits[word] |= 1u << (i & BitSize);
}

void BitSet::ClearBit(int i) {
    const size_t word = static_cast<size_t>(i) >> ByteSize;
    if (word < _bits.size()) {
        _bits[word] &= ~(1u << (i & BitSize));
    }
}

bool BitSet::HasBit(int i) const {
    const size_t word = static_cast<size_t>(i) >> ByteSize;
    return word < _bits.size() && (_bits[word] & (1u << (i & BitSize))) != 0;
}

void BitSet::ClearAll() {
    std::fill(_bits.begin(), _bits.end(), 0u);
}

bool BitSet::IsSubsetOf(const BitSet* other) const {
    if (other == nullptr) {
        throw std::invalid_argument("other");
    }
    const size_t common = std::min(_bits.size(), other->_bits.size());
    for (size_t w = 0; w < common; ++w) {
        if ((_bits[w] & ~other->_bits[w]) != 0) {
            return false;
        }
    }
    for (size_t w = common; w < _bits.size(); ++w) {
        if (_bits[w] != 0) {
            return false;
        }
    }
    return true;
}

bool BitSet::IsIntersectWith(const BitSet* other) const {
    if (other == nullptr) {
        throw std::invalid_argument("other");
    }
    const size_t common = std::min(_bits.size(), other->_bits.size());
    for (size_t w = 0; w < common; ++w) {
        if ((_bits[w] & other->_bits[w]) != 0) {
            return true;
        }
    }
    return false;
}

}  // namespace Brimlet::Core::ECS
