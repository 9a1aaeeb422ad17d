// BitSet: a growable set of small integers kept as 32-bit words, for component masks.
#pragma once

#include <cstddef>
#include <cstdint>

namespace Brimlet::Core::ECS {

// The first words live in the object itself, and the object is small: matching reads the masks
// of an entity and of many filters for every change, and a heap block per mask would cost a
// cache miss each.
class BitSet {
public:
    static constexpr int ByteSize = 5;  // shift from a bit index to its word
    static constexpr int BitSize = 31;  // mask from a bit index to its position in the word
    static constexpr uint32_t InlineWords = 4;

    BitSet() = default;
    BitSet(const BitSet& other) { *this = other; }
    // Inline when the copied words fit in the object: matching copies masks for every change.
    BitSet& operator=(const BitSet& other) {
        if (other._size > InlineWords || this == &other) {
            return AssignFar(other);
        }
        for (uint32_t w = 0; w < InlineWords; ++w) {
            _local[w] = other._local[w];
        }
        _size = other._size;
        return *this;
    }
    BitSet(BitSet&& other) noexcept { Swap(other); }
    BitSet& operator=(BitSet&& other) noexcept {
        Swap(other);
        return *this;
    }
    ~BitSet() { delete[] _far; }

    // Grows to hold bit `i` (new words are zero), then sets it.
    void SetBit(int i) {
        const size_t word = static_cast<size_t>(i) >> ByteSize;
        uint32_t* words = word < _size ? Words() : Grow(word + 1);
        words[word] |= 1u << (i & BitSize);
    }
    // Clears bit `i` if its word exists.
    void ClearBit(int i) {
        const size_t word = static_cast<size_t>(i) >> ByteSize;
        if (word < _size) {
            Words()[word] &= ~(1u << (i & BitSize));
        }
    }
    bool HasBit(int i) const {
        const size_t word = static_cast<size_t>(i) >> ByteSize;
        return word < _size && (Words()[word] & (1u << (i & BitSize))) != 0;
    }
    // Zeroes every word; the length stays, so setting the same bits again allocates nothing.
    void ClearAll() {
        uint32_t* words = Words();
        for (uint32_t w = 0; w < _size; ++w) {
            words[w] = 0;
        }
    }
    bool None() const {
        const uint32_t* words = Words();
        for (uint32_t w = 0; w < _size; ++w) {
            if (words[w] != 0) {
                return false;
            }
        }
        return true;
    }
    // Sets every bit set in `other` (growing as needed).
    void UnionWith(const BitSet& other) {
        uint32_t* mine = other._size > _size ? Grow(other._size) : Words();
        const uint32_t* theirs = other.Words();
        for (uint32_t w = 0; w < other._size; ++w) {
            mine[w] |= theirs[w];
        }
    }

    // Every bit set here is set in `other`. A null `other` is an invalid argument ("other").
    bool IsSubsetOf(const BitSet* other) const {
        if (other == nullptr) {
            ThrowNullOther();
        }
        const uint32_t common = _size < other->_size ? _size : other->_size;
        const uint32_t* mine = Words();
        const uint32_t* theirs = other->Words();
        for (uint32_t w = 0; w < common; ++w) {
            if ((mine[w] & ~theirs[w]) != 0) {
                return false;
            }
        }
        for (uint32_t w = common; w < _size; ++w) {
            if (mine[w] != 0) {
                return false;
            }
        }
        return true;
    }
    bool IsSubsetOf(const BitSet& other) const { return IsSubsetOf(&other); }
    // Some bit is set in both. A null `other` is an invalid argument ("other").
    bool IsIntersectWith(const BitSet* other) const {
        if (other == nullptr) {
            ThrowNullOther();
        }
        const uint32_t common = _size < other->_size ? _size : other->_size;
        const uint32_t* mine = Words();
        const uint32_t* theirs = other->Words();
        for (uint32_t w = 0; w < common; ++w) {
            if ((mine[w] & theirs[w]) != 0) {
                return true;
            }
        }
        return false;
    }
    bool IsIntersectWith(const BitSet& other) const { return IsIntersectWith(&other); }

    size_t WordCount() const { return _size; }
    // Word `w` of the set; zero beyond its length.
    uint32_t Word(size_t w) const { return w < _size ? Words()[w] : 0u; }

    // Calls f(i) for every bit i set in exactly one of the two sets, in increasing order.
    template <class F>
    void ForEachDifference(const BitSet& other, F&& f) const {
        const uint32_t words = _size > other._size ? _size : other._size;
        const uint32_t* mine = Words();
        const uint32_t* theirs = other.Words();
        for (uint32_t w = 0; w < words; ++w) {
            uint32_t diff = (w < _size ? mine[w] : 0u) ^ (w < other._size ? theirs[w] : 0u);
            while (diff != 0) {
                const int bit = __builtin_ctz(diff);
                diff &= diff - 1;
                f(static_cast<int>(w << ByteSize) + bit);
            }
        }
    }
    // Calls f(i) for every bit i set, in increasing order; the words are read as the walk goes,
    // so a bit set or cleared ahead of it by f is seen.
    template <class F>
    void ForEachSetBit(F&& f) const {
        for (uint32_t w = 0; w < _size; ++w) {
            uint32_t word = Words()[w];
            while (word != 0) {
                const int bit = __builtin_ctz(word);
                f(static_cast<int>(w << ByteSize) + bit);
                word = bit == BitSize || w >= _size ? 0u : Words()[w] & (~0u << (bit + 1));
            }
        }
    }

private:
    uint32_t* Words() { return _size <= InlineWords ? _local : _far; }
    const uint32_t* Words() const { return _size <= InlineWords ? _local : _far; }
    // Returns the words, now at least `words` long.
    uint32_t* Grow(size_t words);
    BitSet& AssignFar(const BitSet& other);
    void Swap(BitSet& other) noexcept;
    [[noreturn]] static void ThrowNullOther();

    uint32_t _size = 1;         // words in use
    uint32_t _farCapacity = 0;  // words allocated in _far
    uint32_t _local[InlineWords] = {};
    uint32_t* _far = nullptr;  // the words, once there are more than fit inline
};

}  // namespace Brimlet::Core::ECS
