// Readable test failure output for stored entries.
#pragma once

#include <gtest/gtest.h>

#include <ostream>

#include "engine/storage/stored_value.h"

namespace Engine {

// Found by GoogleTest through argument-dependent lookup.
inline void PrintTo(const StoredEntry& entry, std::ostream* out) {
    *out << ::testing::PrintToString(entry.Key) << " = " << ::testing::PrintToString(entry.Value);
}

}  // namespace Engine
