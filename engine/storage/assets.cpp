// The loaded assets' table, one per run.
#include "engine/storage/assets.h"

#include "engine/core/per_run.h"

namespace Engine {

std::unordered_map<std::type_index, std::vector<std::shared_ptr<void>>>& Assets::Table() {
    using Table = std::unordered_map<std::type_index, std::vector<std::shared_ptr<void>>>;
    static PerRun<Table> table;
    return table.Get();
}

}  // namespace Engine
