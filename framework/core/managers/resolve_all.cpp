// The walk over the fields of ResolveAllAsync, one wait after another.
#include "framework/core/managers/resolve_all.h"

namespace Brimlet::Core::ManagersCore::detail {

Engine::Task<bool> ResolveFields(std::vector<ManagerField> fields) {
    bool all = true;
    for (const ManagerField& field : fields) {
        const bool found = co_await field.Resolve(field.Field);
        all = all && found;
    }
    co_return all;
}

}  // namespace Brimlet::Core::ManagersCore::detail
