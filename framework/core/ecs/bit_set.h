// BitSet: a growable set of small integers kept as 32-bit words, for component masks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Brimlet::Core::ECS {

class BitSet {
public:
    static constexpr int ByteSize = 5;  // shift from a bit index to its word
    static constexpr int BitSize = 31;  // mask from a bit index to its position in the word

    BitSet() : _bits(1, 0u) {}

    // Grows to hold bit `i` (new words are zero), then sets it.
    void SetBit(int i);
    // Clears bit `i` if its word exists.
    void ClearBit(int i);
    bool HasBit(int i) const;
    // Zeroes every word; the length stays, so setting the same bits again allocates nothing.
    void ClearAll();

    // Every bit set here is set in `other`. A null `other` is an invalid argument ("other").
    bool IsSubsetOf(const BitSet* other) const;
    bool IsSubsetOf(const BitSet& other) const { return IsSubsetOf(&other); }
    // Some bit is set in both. A null `other` is an invalid argument ("other").
    bool IsIntersectWith(const BitSet* other) const;
    bool IsIntersectWith(const BitSet& other) const { return IsIntersectWith(&other); }

    size_t WordCount() const { return _bits.size(); }

    // Calls f(i) for every bit i set in exactly one of the two sets, in increasing order.
    template <class F>
    void ForEachDifference(const BitSet& other, F&& f) const {
        const size_t words = _bits.size() > other._bits.size() ? _bits.size() : other._bits.size();
        for (size_t w = 0; w < words; ++w) {
            uint32_t diff =
                (w < _bits.size() ? _bits[w] : 0u) ^ (w < other._bits.size() ? other._bits[w] : 0u);
            while (diff != 0) {
                const int bit = __builtin_ctz(diff);
                diff &= diff - 1;
                f(static_cast<int>(w << ByteSize) + bit);
            }
        }
    }

private:
    std::vector<uint32_t> _bits;
};

}  // namespace Brimlet::Core::ECS
