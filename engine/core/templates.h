// Templates: named recipes for scene objects, registered in code and instantiated on demand.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "engine/core/game_object.h"

namespace Engine {

class Template {
public:
    using Build = std::function<void(GameObject&)>;
    Template(std::string name, Build build) : _name(std::move(name)), _build(std::move(build)) {}

    const std::string& Name() const { return _name; }
    // A new object built by the recipe, under `parent` (or at the root of the active scene).
    // Its components wake together once it is complete, as a loaded scene's do.
    GameObject& Instantiate(Transform* parent = nullptr, bool active = true) const;

private:
    std::string _name;
    Build _build;
};

class Templates {
public:
    // Registers (or replaces) the recipe under `name`; the reference stays valid for the run.
    static const Template& Register(std::string name, Template::Build build);
    // The recipe, or null when nothing is registered under the name.
    static const Template* Find(std::string_view name);
    static void Clear();
};

}  // namespace Engine
