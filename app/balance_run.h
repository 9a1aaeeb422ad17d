// `veltra --balance HOURS`: the real game played headless by the automatic player, written out
// as a table, a ledger, a summary and charts.
#pragma once

#include "app/command_line.h"

namespace Veltra::App {

// Exit status: 0 done, 1 the run failed part-way, 2 it could not start (the folder, the game).
int RunBalance(const Options& options);

}  // namespace Veltra::App
