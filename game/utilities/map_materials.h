// MapMaterials: the shared materials the map is drawn with, by name, so that a colour scheme can
// recolour every renderer that shares one. Areas take their state's fill and border material;
// roads share one tint; the sea is the sky material's colour.
#pragma once

#include <memory>
#include <string>

namespace Engine {
class Material;
}

namespace Veltra::Configs {
struct CoreConfig;
}

namespace Veltra::Utilities {

class MapMaterials {
public:
    static constexpr const char* kInactiveFill = "AreaInactiveFill";
    static constexpr const char* kInactiveBorder = "AreaInactiveBorder";
    static constexpr const char* kRoad = "Road";
    static constexpr const char* kSea = "Sea";

    static std::string AreaFill(size_t palette);    // "AreaFill<n>"
    static std::string AreaBorder(size_t palette);  // "AreaBorder<n>"

    // Creates the map's materials that do not exist yet, in the configured colours; existing
    // ones (perhaps recoloured by a scheme) are left as they are.
    static void Prepare(const Configs::CoreConfig& core);
    // Adds a material under its name (a scheme's variant or sky); false if the name is taken.
    static bool Add(const std::string& name, std::shared_ptr<Engine::Material> material);
    static std::shared_ptr<Engine::Material> Find(const std::string& name);
    static void Clear();
};

}  // namespace Veltra::Utilities
