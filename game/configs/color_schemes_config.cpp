// Reading the colour schemes, resolving their material names, and keeping each scheme consistent.
#include "game/configs/color_schemes_config.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/render/material.h"
#include "engine/storage/json_asset.h"
#include "game/utilities/map_materials.h"

namespace Veltra::Configs {
namespace {

using Utilities::MapMaterials;

// Turns a colour scheme file's records into the ColorSchemesConfig used at run time, replacing
// each material name with a shared pointer. LoadColorSchemesConfig first puts the file's own
// materials into MapMaterials and only then builds the schemes, because Resolve looks names up
// there and throws on a miss. Each scheme passes through ValidateColorScheme before it joins the
// config, and TryLoadColorSchemesConfig wraps the whole load for callers that prefer null to an
// exception.
MaterialPtr Resolve(const std::string& name, const std::string& where) {
    MaterialPtr material = MapMaterials::Find(name);
    if (material == nullptr) {
        throw Engine::AssetError(where + ": no material named \"" + name + "\"");
    }
    return material;
}

}  // namespace

// Drops nulls, appends missing entries, then filters, in that order. With A, null, B listed and
// changes for B, C and B again, the list becomes A, B; an entry for A is appended; the filter then
// leaves the first B and A.
void ValidateColorScheme(ColorScheme& scheme) {
    auto& listed = scheme.ColoredMaterialsList;
    listed.erase(std::remove(listed.begin(), listed.end(), nullptr), listed.end());
    auto& changes = scheme.SchemeColors;
    for (const MaterialPtr& material : listed) {
        const bool targeted = std::any_of(changes.begin(), changes.end(), [&](const auto& c) {
            return c.TargetMaterial == material;
        });
        // The search sees entries added earlier in this loop, so a material listed twice still
        // gets one entry. The new entry keeps the default colours, white and black, and no
        // variant.
        if (!targeted) {
            MaterialChange change;
            change.TargetMaterial = material;
            changes.push_back(std::move(change));
        }
    }
    std::vector<MaterialChange> kept;
    for (MaterialChange& change : changes) {
        const bool isListed =
            std::find(listed.begin(), listed.end(), change.TargetMaterial) != listed.end();
        // Only entries already kept are compared, so the earliest one for a material wins and the
        // order of the survivors does not change.
        const bool first = std::none_of(kept.begin(), kept.end(), [&](const auto& k) {
            return k.TargetMaterial == change.TargetMaterial;
        });
        if (isListed && first) {
            kept.push_back(std::move(change));
        }
    }
    changes = std::move(kept);
}

std::shared_ptr<const ColorSchemesConfig> LoadColorSchemesConfig(
    const std::filesystem::path& file) {
    auto records = Engine::LoadJsonAsset<Records::ColorSchemesConfig>(file);
    const std::string name = file.string();
    const auto logic = static_cast<int32_t>(records->ChangeLogic);
    // The enum is compared as a number because its type can hold values that have no enumerator: 0
    // to 2 pass, 3 or -1 throws.
    if (logic < 0 ||
        logic > static_cast<int32_t>(ColorSchemeChangeLogic::ChangeWithLevelProgression)) {
        throw Engine::AssetError(name + ": member \"ChangeLogic\": unknown change logic " +
                                 std::to_string(logic));
    }
    for (size_t i = 0; i < records->Materials.size(); ++i) {
        const Records::MaterialDefinition& d = records->Materials[i];
        const std::string where = name + ": member \"Materials[" + std::to_string(i) + "]\"";
        auto material = std::make_shared<Engine::Material>(d.Shader);
        material->SetMainColor(d.MainColor);
        material->SetColor("_EmissionColor", d.EmissionColor);
        // The empty test comes first, so a material without a name is never offered to
        // MapMaterials.
        if (d.Name.empty() || !MapMaterials::Add(d.Name, material)) {
            // A second file of the same run brings the same materials: keep the first ones.
            if (d.Name.empty() || MapMaterials::Find(d.Name) == nullptr) {
                throw Engine::AssetError(where + ": a material needs a name of its own");
            }
        }
    }
    auto config = std::make_shared<ColorSchemesConfig>();
    config->ForceSpecificScheme = records->ForceSpecificScheme;
    config->ChangeLogic = records->ChangeLogic;
    config->Interval = records->Interval;
    for (size_t i = 0; i < records->ColorSchemes.size(); ++i) {
        const Records::ColorScheme& r = records->ColorSchemes[i];
        const std::string where = name + ": member \"ColorSchemes[" + std::to_string(i) + "]\"";
        const auto identity = static_cast<int32_t>(r.AssociatedSchemeInEnum);
        // None (0) is accepted, so a scheme may go without an identity; 6 or -1 throws.
        if (identity < 0 || identity > static_cast<int32_t>(ColorSchemes::ColorScheme5)) {
            throw Engine::AssetError(where + ": unknown AssociatedSchemeInEnum " +
                                     std::to_string(identity));
        }
        auto scheme = std::make_shared<ColorScheme>();
        // The index counts from zero, so an unnamed second scheme is called "scheme 1".
        scheme->Name = r.Name.empty() ? "scheme " + std::to_string(i) : r.Name;
        scheme->AssociatedSchemeInEnum = r.AssociatedSchemeInEnum;
        scheme->ChangeSkyboxMaterial = r.ChangeSkyboxMaterial;
        // A sky that is named must exist even when ChangeSkyboxMaterial is off. With the flag off
        // and no name, the pointer stays null.
        if (!r.SchemeSkyboxMaterial.empty()) {
            scheme->SchemeSkyboxMaterial = Resolve(r.SchemeSkyboxMaterial, where);
        } else if (r.ChangeSkyboxMaterial) {
            throw Engine::AssetError(where + ": ChangeSkyboxMaterial needs a SchemeSkyboxMaterial");
        }
        scheme->ChangeFogColor = r.ChangeFogColor;
        scheme->FogColor = r.FogColor.Value();
        for (const std::string& listed : r.ColoredMaterialsList) {
            scheme->ColoredMaterialsList.push_back(Resolve(listed, where));
        }
        for (const Records::MaterialChange& c : r.SchemeColors) {
            MaterialChange change;
            change.TargetMaterial = Resolve(c.TargetMaterial, where);
            // An empty variant name means none and leaves the pointer null; a name that is given
            // must resolve.
            if (!c.MaterialVariant.empty()) {
                change.MaterialVariant = Resolve(c.MaterialVariant, where);
            }
            change.MainColor = c.MainColor.Value();
            change.EmmisionColor = c.EmmisionColor.Value();
            scheme->SchemeColors.push_back(std::move(change));
        }
        // This needs both lists filled, and must come before the push, since the config holds its
        // schemes as const.
        ValidateColorScheme(*scheme);
        config->ColorSchemes.push_back(std::move(scheme));
    }
    const int count = static_cast<int>(config->ColorSchemes.size());
    // With five schemes, 9 becomes 4 and -1 becomes 0. The inner max keeps the upper bound from
    // being -1 for an empty list, which std::clamp does not allow; the index is then 0 although
    // there is no scheme to pick.
    config->ForcedSchemeIndex = std::clamp(records->ForcedSchemeIndex, 0, std::max(count - 1, 0));
    return config;
}

std::shared_ptr<const ColorSchemesConfig> TryLoadColorSchemesConfig(
    const std::filesystem::path& file) {
    // Only AssetError is turned into null; other exceptions pass through to the caller.
    try {
        return LoadColorSchemesConfig(file);
    } catch (const Engine::AssetError& e) {
        Engine::Log::Error(e.what());
        return nullptr;
    }
}

}  // namespace Veltra::Configs
