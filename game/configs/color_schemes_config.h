// ColorSchemesConfig: the prepared colour schemes of the world, how one is chosen and when it
// changes. In the file, shared materials are named; materials a scheme brings with it (variants,
// skies) are defined under "Materials" and named the same way.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "engine/reactive/observable_value.h"
#include "engine/render/color.h"
#include "engine/storage/json_fields.h"

namespace Engine {
class Material;
}

namespace Veltra::Configs {

// The identity of a scheme, as scheme-bound pictures refer to it.
enum class ColorSchemes : int32_t {
    None = 0,
    ColorScheme1 = 1,
    ColorScheme2 = 2,
    ColorScheme3 = 3,
    ColorScheme4 = 4,
    ColorScheme5 = 5,
};

enum class ColorSchemeChangeLogic : int32_t {
    RandomEveryLevel = 0,
    RandomEveryXCompletedLevels = 1,
    ChangeWithLevelProgression = 2,
};

using MaterialPtr = std::shared_ptr<Engine::Material>;

struct MaterialChange {
    MaterialPtr TargetMaterial;
    MaterialPtr MaterialVariant;  // when set, the target takes its shader and properties
    Engine::ObservableValue<Engine::Color> MainColor{Engine::Color::White()};
    Engine::ObservableValue<Engine::Color> EmmisionColor{Engine::Color::Black()};
};

struct ColorScheme {
    std::string Name;  // the file's name for it, for messages
    ColorSchemes AssociatedSchemeInEnum = ColorSchemes::None;
    bool ChangeSkyboxMaterial = false;
    MaterialPtr SchemeSkyboxMaterial;
    bool ChangeFogColor = false;
    Engine::ObservableValue<Engine::Color> FogColor{Engine::Color::White()};
    std::vector<MaterialPtr> ColoredMaterialsList;
    std::vector<MaterialChange> SchemeColors;
};

struct ColorSchemesConfig {
    bool ForceSpecificScheme = false;
    int32_t ForcedSchemeIndex = 0;
    ColorSchemeChangeLogic ChangeLogic = ColorSchemeChangeLogic::RandomEveryLevel;
    int32_t Interval = 1;
    std::vector<std::shared_ptr<const ColorScheme>> ColorSchemes;
};

// Keeps a scheme consistent the way editing it does: no empty materials listed, an entry for
// every listed material, none for a material not listed, one per material (the first).
void ValidateColorScheme(ColorScheme& scheme);

// The file's records, as written.
namespace Records {
struct MaterialDefinition {
    std::string Name;
    std::string Shader = "Sprites/Default";
    Engine::Color MainColor = Engine::Color::White();
    Engine::Color EmissionColor = Engine::Color::Black();
    static constexpr auto JsonFields() {
        using M = MaterialDefinition;
        using Engine::Json::Field;
        return std::make_tuple(Field("Name", &M::Name), Field("Shader", &M::Shader),
                               Field("MainColor", &M::MainColor),
                               Field("EmissionColor", &M::EmissionColor));
    }
};
struct MaterialChange {
    std::string TargetMaterial;
    std::string MaterialVariant;  // empty: none
    Engine::ObservableValue<Engine::Color> MainColor{Engine::Color::White()};
    Engine::ObservableValue<Engine::Color> EmmisionColor{Engine::Color::Black()};
    static constexpr auto JsonFields() {
        using M = MaterialChange;
        using Engine::Json::Field;
        return std::make_tuple(Field("TargetMaterial", &M::TargetMaterial),
                               Field("MaterialVariant", &M::MaterialVariant),
                               Field("MainColor", &M::MainColor),
                               Field("EmmisionColor", &M::EmmisionColor));
    }
};
struct ColorScheme {
    std::string Name;
    ColorSchemes AssociatedSchemeInEnum = ColorSchemes::None;
    bool ChangeSkyboxMaterial = false;
    std::string SchemeSkyboxMaterial;
    bool ChangeFogColor = false;
    Engine::ObservableValue<Engine::Color> FogColor{Engine::Color::White()};
    std::vector<std::string> ColoredMaterialsList;
    std::vector<MaterialChange> SchemeColors;
    static constexpr auto JsonFields() {
        using S = ColorScheme;
        using Engine::Json::Field;
        return std::make_tuple(
            Field("Name", &S::Name), Field("AssociatedSchemeInEnum", &S::AssociatedSchemeInEnum),
            Field("ChangeSkyboxMaterial", &S::ChangeSkyboxMaterial),
            Field("SchemeSkyboxMaterial", &S::SchemeSkyboxMaterial),
            Field("ChangeFogColor", &S::ChangeFogColor), Field("FogColor", &S::FogColor),
            Field("ColoredMaterialsList", &S::ColoredMaterialsList),
            Field("SchemeColors", &S::SchemeColors));
    }
};
struct ColorSchemesConfig {
    bool ForceSpecificScheme = false;
    int32_t ForcedSchemeIndex = 0;
    ColorSchemeChangeLogic ChangeLogic = ColorSchemeChangeLogic::RandomEveryLevel;
    int32_t Interval = 1;
    std::vector<MaterialDefinition> Materials;
    std::vector<ColorScheme> ColorSchemes;
    static constexpr auto JsonFields() {
        using C = ColorSchemesConfig;
        using Engine::Json::Field;
        return std::make_tuple(Field("ForceSpecificScheme", &C::ForceSpecificScheme),
                               Field("ForcedSchemeIndex", &C::ForcedSchemeIndex),
                               Field("ChangeLogic", &C::ChangeLogic),
                               Field("Interval", &C::Interval), Field("Materials", &C::Materials),
                               Field("ColorSchemes", &C::ColorSchemes));
    }
};
}  // namespace Records

// Reads the file; its materials join the map's shared materials (MapMaterials) and every
// material name must be one of those. A bad file, an unknown or repeated name, an unknown
// scheme identity or change logic throws Engine::AssetError naming the file and the member.
// The forced index is clamped to the list, as editing the asset does.
std::shared_ptr<const ColorSchemesConfig> LoadColorSchemesConfig(const std::filesystem::path& file);
// The same, logging the error and giving null.
std::shared_ptr<const ColorSchemesConfig> TryLoadColorSchemesConfig(
    const std::filesystem::path& file);

}  // namespace Veltra::Configs
