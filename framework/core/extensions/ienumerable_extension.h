// Walking and sampling sequences.
#pragma once

#include <cstddef>
#include <iterator>
#include <ranges>
#include <stdexcept>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/random.h"

namespace Brimlet::Core::Extensions {

struct IEnumerableExtension {
    // Lists (random-access sequences with a size) are walked by index, re-reading the size
    // before every step, so elements appended during the walk are visited; others through
    // their iterators. A map's operator[] takes a key and inserts, so maps are never walked
    // by index.
    template <class Sequence, class Action>
    static void ForEach(Sequence& source, Action&& action) {
        if constexpr (std::ranges::random_access_range<Sequence> && requires(Sequence & s) {
                          s.size();
                          s[size_t{0}];
                      }) {
            for (size_t i = 0; i < source.size(); ++i) {
                action(source[i]);
            }
        } else {
            for (auto& element : source) {
                action(element);
            }
        }
    }

    // A uniformly chosen element. An empty sequence is an error and fails out of range.
    template <class Sequence>
    static auto& GetRandomElement(Sequence& source) {
        const auto count = static_cast<size_t>(std::distance(std::begin(source), std::end(source)));
        if (count == 0) {
            Engine::Log::Error("Couldn't get random element. Source IEnumerable is empty.");
            throw std::out_of_range("Couldn't get random element. Source IEnumerable is empty.");
        }
        const int r = Engine::Random::Range(0, static_cast<int>(count));
        auto it = std::begin(source);
        std::advance(it, r);
        return *it;
    }
};

}  // namespace Brimlet::Core::Extensions
