// The enabled agents, for a surface that becomes current or is rebuilt.
#pragma once

#include <vector>

namespace Engine {
class NavAgent;
namespace detail {
std::vector<NavAgent*>& EnabledNavAgents();
}
}  // namespace Engine
