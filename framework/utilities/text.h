// The text form of any value, as log messages print it.
#pragma once

#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>

namespace Brimlet::Utilities {

template <class T>
std::string ToText(const T& value) {
    if constexpr (std::is_convertible_v<const T&, std::string_view>) {
        return std::string(std::string_view(value));
    } else if constexpr (std::is_same_v<T, bool>) {
        return value ? "True" : "False";
    } else {
        std::ostringstream out;
        out << value;
        return out.str();
    }
}

}  // namespace Brimlet::Utilities
