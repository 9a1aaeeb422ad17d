// Sanity checks of the core configuration beyond member types.
#include "game/configs/core_config.h"

namespace Veltra::Configs {

std::vector<std::string> CoreConfig::Check() const {
    std::vector<std::string> problems;
    if (MinMaxBatchDelay.x < 0.0f || MinMaxBatchDelay.y < MinMaxBatchDelay.x) {
        problems.push_back("MinMaxBatchDelay: expected 0 <= x <= y");
    }
    if (BatchSpeed <= 0.0f) {
        problems.push_back("BatchSpeed: expected a positive speed");
    }
    if (CostExponent <= 0.0f) {
        problems.push_back("CostExponent: expected a positive base");
    }
    if (MapAreaColors.empty()) {
        problems.push_back("MapAreaColors: expected at least one palette entry");
    }
    using Components::ResourceType;
    // Plates of unconnected cities and small resources not yet assigned take the Empty colour.
    for (auto type : {ResourceType::Electricity, ResourceType::Water, ResourceType::Food,
                      ResourceType::Empty}) {
        const std::string name = Components::ResourceTypeName(type);
        if (!ResourceColors.Contains(type)) {
            problems.push_back("ResourceColors: no colour for " + name);
        }
        // Nothing is delivered as Empty, so it has no batch.
        if (type != ResourceType::Empty && !ResourceBatchPrefabs.Contains(type)) {
            problems.push_back("ResourceBatchPrefabs: no batch template for " + name);
        }
    }
    return problems;
}

}  // namespace Veltra::Configs
