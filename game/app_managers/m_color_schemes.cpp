// Choosing, applying and restoring colour schemes, and the three change logics.
#include "game/app_managers/m_color_schemes.h"

#include <stdexcept>

#include "engine/core/log.h"
#include "engine/core/precondition.h"
#include "engine/core/random.h"
#include "engine/render/render_settings.h"
#include "engine/tasks/run_parallel.h"
#include "engine/tasks/waits.h"
#include "framework/core/managers/managers.h"
#include "game/app_core/events.h"
#include "game/app_managers/m_data.h"
#include "game/app_managers/m_world.h"

namespace Veltra::AppManagers {

using Brimlet::Core::ManagersCore::Managers;
using Configs::ColorSchemeChangeLogic;
using Engine::RenderSettings;

// Readies what the later steps rely on, then leaves the choice of a scheme to ChooseAndBind.
// Without a config the manager withdraws its registration and touches nothing in the scene.
Engine::Task<> MColorSchemes::ManagerInitialization() {
    if (_schemesConfig == nullptr) {
        Engine::Log::Error("[ColorSchemesManager]: color schemes config is not stated");
        AbortRegistration();
        co_return;
    }
    _mData = co_await Managers::ResolveAsync<MData>();
    // The scene's own fog colour and sky are noted before ChooseAndBind starts, because
    // RestoreMaterialsDefaultColors writes them back ahead of each scheme. Taken any later, they
    // could already be a scheme's values.
    if (RenderSettings::Fog()) {
        _defaultFogColor = RenderSettings::FogColor();
    }
    if (RenderSettings::Skybox() != nullptr) {
        _defaultSkyboxMaterial = RenderSettings::Skybox();
    }
    // Run alongside rather than awaited, so initialization does not last through the delay before
    // the first scheme.
    Engine::RunParallel(ChooseAndBind(), this);
}

Engine::Task<> MColorSchemes::ChooseAndBind() {
    co_await Engine::Delay(kFirstSchemeDelay);
    const Configs::ColorSchemesConfig& config = *_schemesConfig;
    const size_t count = config.ColorSchemes.size();
    // A forced scheme wins over ChangeLogic. This path and the single-scheme one apply the scheme
    // directly and return before any subscription, so level reloads never change it.
    if (config.ForceSpecificScheme) {
        _currentColorScheme = At(static_cast<size_t>(config.ForcedSchemeIndex));
        ApplyColorScheme();
        co_return;
    }
    if (count == 1) {
        _currentColorScheme = At(0);
        ApplyColorScheme();
        co_return;
    }
    SchemePtr first;
    if (config.ChangeLogic == ColorSchemeChangeLogic::ChangeWithLevelProgression) {
        first = At(IndexForLevel());
    } else {
        first = At(static_cast<size_t>(Engine::Random::Range(0, static_cast<int>(count))));
    }
    // Set before subscribing, since a subscriber is called at once with the current value: that
    // call applies the first scheme. From here on the handlers below only assign a scheme, and
    // this subscription does the applying.
    _currentColorScheme = first;
    LifetimeDisposables.Add(
        _currentColorScheme.Subscribe([this](const SchemePtr&) { ApplyColorScheme(); }));
    _mWorld = co_await Managers::ResolveAsync<MWorld>();
    if (_mWorld == nullptr) {
        co_return;
    }
    switch (config.ChangeLogic) {
        case ColorSchemeChangeLogic::RandomEveryLevel:
            LifetimeDisposables.Add(_mWorld->LevelReloading.AsObservable().Subscribe(
                [this] { _currentColorScheme = RandomOther(); }));
            break;
        case ColorSchemeChangeLogic::RandomEveryXCompletedLevels:
            LifetimeDisposables.Add(AppCore::Events::RoundFinished().AsObservable().Subscribe(
                [this](const bool& victory) {
                    // Only wins are counted, and a loss does not reset the count. With an Interval
                    // of 3 the third win marks a change as pending, but the colours stay until the
                    // next level reload, which also restarts the count.
                    if (victory && ++_wonRoundsSinceChange >= _schemesConfig->Interval) {
                        _changePending = true;
                    }
                }));
            LifetimeDisposables.Add(_mWorld->LevelReloading.AsObservable().Subscribe([this] {
                if (_changePending) {
                    _changePending = false;
                    _wonRoundsSinceChange = 0;
                    _currentColorScheme = RandomOther();
                }
            }));
            break;
        case ColorSchemeChangeLogic::ChangeWithLevelProgression:
            LifetimeDisposables.Add(_mWorld->LevelReloading.AsObservable().Subscribe(
                [this] { _currentColorScheme = At(IndexForLevel()); }));
            break;
        default:
            Engine::ThrowUnhandledValue("ColorSchemeChangeLogic", config.ChangeLogic);
    }
}

// Gives each run of Interval levels one scheme and wraps round at the end of the list. With an
// Interval of 5 and 3 schemes, levels 1 to 4 give 0, 5 to 9 give 1, 10 to 14 give 2, and level 15
// gives 0 again.
size_t MColorSchemes::IndexForLevel() const {
    const int interval = _schemesConfig->Interval;
    // Integer division by zero is undefined in C++, so a zero interval, like the empty list below,
    // is turned into an exception first.
    if (interval == 0) {
        throw std::domain_error("Interval: division by zero");
    }
    const int level = _mData != nullptr ? _mData->CSD.Level.Value() : 0;
    const size_t count = _schemesConfig->ColorSchemes.size();
    if (count == 0) {
        throw std::out_of_range("ColorSchemes: empty list");
    }
    return static_cast<size_t>(level / interval) % count;
}

MColorSchemes::SchemePtr MColorSchemes::RandomOther() const {
    const auto& schemes = _schemesConfig->ColorSchemes;
    const int count = static_cast<int>(schemes.size());
    int current = -1;
    for (int i = 0; i < count; ++i) {
        if (schemes[static_cast<size_t>(i)] == _currentColorScheme.Value()) {
            current = i;
        }
    }
    // The current scheme is not in the list, so there is none to step over and the whole list is
    // open to the draw.
    if (current < 0) {
        return At(static_cast<size_t>(Engine::Random::Range(0, count)));
    }
    // Uniform over the others: draw among count - 1 and step over the current one.
    int pick = Engine::Random::Range(0, count - 1);
    // With 4 schemes and the current one at 1, the draw is 0, 1 or 2 and becomes 0, 2 or 3.
    // ChooseAndBind returns early for a single scheme, so at least one other is left to draw.
    if (pick >= current) {
        ++pick;
    }
    return At(static_cast<size_t>(pick));
}

const MColorSchemes::SchemePtr& MColorSchemes::At(size_t index) const {
    return _schemesConfig->ColorSchemes.at(index);
}

// Restores before it caches: the other way round, the saved copies would hold the previous
// scheme's colours, and materials that only that scheme changed would keep them.
void MColorSchemes::ApplyColorScheme() {
    RestoreMaterialsDefaultColors();
    const SchemePtr& scheme = _currentColorScheme.Value();
    if (scheme == nullptr) {
        return;
    }
    CacheMaterialsDefaultColors(*scheme);
    static const int kColorId = Engine::Material::PropertyToID("_Color");
    static const int kEmissionId = Engine::Material::PropertyToID("_EmissionColor");
    for (const Configs::MaterialChange& change : scheme->SchemeColors) {
        if (change.TargetMaterial == nullptr) {
            continue;
        }
        // A variant takes precedence over the two colours, which are then ignored. A variant that
        // is the target itself leaves the material as it is.
        if (change.MaterialVariant != nullptr) {
            if (change.MaterialVariant != change.TargetMaterial) {
                change.TargetMaterial->CopyPropertiesFrom(*change.MaterialVariant);
            }
            continue;
        }
        change.TargetMaterial->SetColor(kColorId, change.MainColor.Value());
        change.TargetMaterial->SetColor(kEmissionId, change.EmmisionColor.Value());
    }
    // A scheme that leaves the fog or the sky alone gets the scene's own, already put back by the
    // restore above.
    if (scheme->ChangeFogColor && RenderSettings::Fog()) {
        RenderSettings::SetFogColor(scheme->FogColor.Value());
    }
    if (scheme->ChangeSkyboxMaterial && RenderSettings::Skybox() != nullptr) {
        RenderSettings::SetSkybox(scheme->SchemeSkyboxMaterial);
    }
}

// Copies whole materials by value, so later edits to the shared ones do not reach the copies. Only
// those in ColoredMaterialsList are saved, so a SchemeColors target missing from it would not be
// restored.
void MColorSchemes::CacheMaterialsDefaultColors(const Configs::ColorScheme& scheme) {
    _defaultMatProperties.clear();
    for (const Configs::MaterialPtr& material : scheme.ColoredMaterialsList) {
        if (material != nullptr) {
            _defaultMatProperties.emplace_back(material, *material);
        }
    }
}

// Writes into the existing material objects instead of replacing them, so everything that shares
// them sees the old look again. The copies are kept, which makes a second call harmless.
void MColorSchemes::RestoreMaterialsDefaultColors() {
    for (const auto& [material, saved] : _defaultMatProperties) {
        *material = saved;
    }
    if (RenderSettings::Skybox() != nullptr && RenderSettings::Skybox() != _defaultSkyboxMaterial) {
        RenderSettings::SetSkybox(_defaultSkyboxMaterial);
    }
    if (RenderSettings::Fog() && !(RenderSettings::FogColor() == _defaultFogColor)) {
        RenderSettings::SetFogColor(_defaultFogColor);
    }
}

void MColorSchemes::OnManagerDisable() {
    RestoreMaterialsDefaultColors();
}

}  // namespace Veltra::AppManagers
