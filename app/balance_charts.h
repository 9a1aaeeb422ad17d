// Pictures of a balance run, drawn by the engine's renderer: the map at the end, and charts of
// money and income (log scale) and of the level over game time.
#pragma once

#include <string>

#include "app/balance_report.h"

namespace Veltra::App {

class Frame;

// The running game's last frame, every built road on it.
bool DrawMapPicture(Frame& frame, const std::string& path);
// money.png and level.png into `dir`; false, with a message, when one cannot be written.
bool DrawBalanceCharts(const BalanceRecord& record, const std::string& dir);

}  // namespace Veltra::App
