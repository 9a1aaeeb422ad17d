// The saved game on this machine: opening the settings store, and printing what it holds.
#pragma once

#include <string>

namespace Veltra::App {

// Opens the store in the data folder (`dataDir`, else the standard one) and installs it. A
// damaged store file is moved aside by the store itself; without a usable folder the game runs
// on an in-memory store and says so.
void InstallSettingsStore(const std::string& dataDir);

// Prints every stored key with its type and value as one JSON object; 0 on success, 1 when the
// store cannot be opened.
int PrintStore(const std::string& dataDir);

}  // namespace Veltra::App
