// Helpers shared by the reactive tests: a call log and a capture that counts its live copies.
#pragma once

#include <string>
#include <vector>

namespace ReactiveTest {

// Lives inside a callback's captures; the count says whether the callback is still stored.
class LifeCounter {
public:
    explicit LifeCounter(int& live) : _live(&live) { ++*_live; }
    LifeCounter(const LifeCounter& other) : _live(other._live) { ++*_live; }
    LifeCounter& operator=(const LifeCounter&) = delete;
    ~LifeCounter() { --*_live; }

private:
    int* _live;
};

using CallLog = std::vector<std::string>;

}  // namespace ReactiveTest
