// The one way a call fails a precondition on an enumeration: a value that no case handles (a
// number cast into the enumeration, a stored value from a newer version) throws
// std::out_of_range naming the enumeration and the value, "RoundResults has no case for 7".
#pragma once

#include <stdexcept>
#include <string>
#include <type_traits>

namespace Engine {

template <class E>
requires std::is_enum_v<E>
[[noreturn]] void ThrowUnhandledValue(const char* enumName, E value) {
    throw std::out_of_range(
        std::string(enumName) + " has no case for " +
        std::to_string(static_cast<long long>(static_cast<std::underlying_type_t<E>>(value))));
}

}  // namespace Engine
