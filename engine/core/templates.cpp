// The template registry and instantiation.
#include "engine/core/templates.h"

#include <map>
#include <memory>

#include "engine/core/runtime.h"

namespace Engine {
namespace {
// Holds the named recipes and builds objects from them. The table is created on first use, so
// registering from a static initialiser works in whatever order those run. It belongs to the
// process, not to a Runtime.
std::map<std::string, std::unique_ptr<Template>, std::less<>>& Registry() {
    static std::map<std::string, std::unique_ptr<Template>, std::less<>> registry;
    return registry;
}
}  // namespace

GameObject& Template::Instantiate(Transform* parent, bool active) const {
    Runtime& runtime = Runtime::Current();
    // The open batch holds enables back until _build has added everything; an Instantiate inside
    // the recipe nests in it.
    runtime.BeginCreationBatch();
    GameObject& object = GameObject::Create(_name, parent);
    object.SetActive(active);
    _build(object);
    runtime.EndCreationBatch();
    return object;
}

const Template& Templates::Register(std::string name, Template::Build build) {
    auto& slot = Registry()[name];
    // Assigning into the existing Template keeps its address, which earlier references and pool
    // keys depend on.
    if (slot) {
        *slot = Template(std::move(name), std::move(build));
    } else {
        slot = std::make_unique<Template>(std::move(name), std::move(build));
    }
    return *slot;
}

const Template* Templates::Find(std::string_view name) {
    auto it = Registry().find(name);
    return it != Registry().end() ? it->second.get() : nullptr;
}

void Templates::Clear() {
    Registry().clear();
}

}  // namespace Engine
