// PerRun<T>: static state that a new run of the application (a new Engine::Runtime) starts afresh.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <utility>

#include "engine/core/runtime.h"

namespace Engine {

template <class T>
class PerRun {
public:
    template <class... Args>
    explicit PerRun(Args... args) : _make([args...] { return T(args...); }) {}

    T& Get() {
        const Runtime* runtime = Runtime::TryCurrent();
        const uint64_t id = runtime != nullptr ? runtime->Id() : 0;
        if (id != _runId || !_value.has_value()) {
            _value.emplace(_make());
            _runId = id;
        }
        return *_value;
    }

private:
    std::function<T()> _make;
    std::optional<T> _value;
    uint64_t _runId = 0;
};

}  // namespace Engine
