// The saved game on this machine: opening the settings store, and printing what it holds.
#pragma once

#include <string>

namespace Veltra::App {

// Opens the store in the data folder (`dataDir`, else the standard one) and installs it. A
// damaged store file is moved aside by the store itself; one that cannot be written is played
// read-only, one that cannot be read in memory, both saying so; without a usable folder the
// game runs on an in-memory store and says so. False, with the reason logged, when the store
// must not be used at all (written by a newer version): the game must not start.
bool InstallSettingsStore(const std::string& dataDir);

// Prints every stored key with its type and value as one JSON object, opening the store
// read-only: no file or folder is created, changed or moved. 0 on success, 1 when there is no
// store or it cannot be read.
int PrintStore(const std::string& dataDir);

}  // namespace Veltra::App
