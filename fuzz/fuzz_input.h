// What the harnesses share: how a finding stops the process.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

namespace Fuzz {

// A finding: the harness stops the process the way a sanitizer would, so the fuzzer keeps the
// input.
[[noreturn]] inline void Finding(const std::string& what) {
    std::fprintf(stderr, "finding: %s\n", what.c_str());
    std::abort();
}

}  // namespace Fuzz
