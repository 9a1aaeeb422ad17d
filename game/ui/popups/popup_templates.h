// The map popups' templates, named as the UI configuration lists them.
#pragma once

namespace Veltra::Configs {
struct CoreConfig;
}

namespace Veltra::UI {

inline constexpr const char* kCityUpgradePopupTemplate = "UIPCityUpgradePopup";
inline constexpr const char* kCostPopupTemplate = "UIPCostPopup";

// `core` gives the resource colours of the cost popup's icons (built-in ones without it).
void RegisterPopupTemplates(const Configs::CoreConfig* core = nullptr);

}  // namespace Veltra::UI
