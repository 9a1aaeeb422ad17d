// Pictures of a balance run, drawn by the engine's renderer: the map at the end, and charts of
// money and income (log scale) and of the level over game time.
#pragma once

#include <string>

#include <glm/vec2.hpp>

#include "app/balance_report.h"

namespace Engine {
class Window;
}

namespace Veltra::App {

// The running game's map with every built road, framed on the box from `low` to `high`.
bool DrawMapPicture(Engine::Window& window, glm::vec2 low, glm::vec2 high, const std::string& path);
// money.png and level.png into `dir`; false, with a message, when one cannot be written.
bool DrawBalanceCharts(const BalanceRecord& record, const std::string& dir);

}  // namespace Veltra::App
