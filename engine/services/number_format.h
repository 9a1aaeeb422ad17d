// Number format of the user's device: the decimal separator of their locale.
#pragma once

#include <optional>
#include <string>

namespace Engine {

class NumberFormat {
public:
    // The separator of the user's locale (LC_ALL, LC_NUMERIC, LANG), read once; "." when none
    // can be read. The process's own C locale is left as it is: text that is parsed again
    // (JSON, SQLite) must keep ".".
    static std::string DecimalSeparator();
    // Tests inject one; none restores the user's. A new run starts without one.
    static void OverrideDecimalSeparator(std::optional<std::string> separator);
    // The separator of the named locale ("" for the environment's); "." if it is unknown.
    static std::string DecimalSeparatorOf(const char* localeName);
};

}  // namespace Engine
